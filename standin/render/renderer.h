// Renders the planet: one ray per pixel from the camera to the sphere, shaded through the
// material's channels and lit by one directional light.
#pragma once

#include "standin/render/camera.h"
#include "standin/render/image.h"
#include "standin/render/row_pipeline.h"
#include "standin/render/sphere.h"
#include "standin/render/surface_shading.h"

namespace standin {

enum class ChannelView {
  kColour,        // the lit colour channel
  kBump,          // the bump channel's height, unlit
  kDisplacement,  // the displacement channel's height, unlit
};

struct RenderSettings {
  int width = 800;
  int height = 600;
  int threads = 0;  // 0: one per hardware thread
  ChannelView view = ChannelView::kColour;
  Vector3 lightDirection{-1.0, 1.0, -1.0};  // world space, towards the light; any length
  double bumpHeight = 10.0;                 // object units that a bump height of 1 stands for
  bool displacement = false;
  double displacementAmount = 5.0;  // object units that a displacement height of 1 moves
};

struct SceneView {
  Sphere sphere;
  Camera camera = FramingCamera(kDefaultSphereRadius);
  const SurfaceShading* colour = nullptr;        // null: a plain white surface
  const SurfaceShading* bump = nullptr;          // null: no relief
  const SurfaceShading* displacement = nullptr;  // null: the sphere as it is
};

// A finished row of linear colour: `settings.width` pixels.
using ImageRowTaker = std::function<void(int y, const Vector3* row)>;

// Black where the ray misses. Each pixel depends on its coordinates alone, so the image is the
// same, bit for bit, whatever the number of threads. The rows reach `take` in order from the
// top, on the calling thread, as they are made: only a few are held at a time. Throws
// std::invalid_argument for an empty image size or a zero light direction.
void RenderRows(const SceneView& scene, const RenderSettings& settings, const ImageRowTaker& take,
                const RowProgress& progress = {});

// The whole image in memory.
Image Render(const SceneView& scene, const RenderSettings& settings,
             const RowProgress& progress = {});

}  // namespace standin
