// Equirectangular maps of a shader, row by row. Texel (x, y) of a W x H map stands for the
// texture position u = (x + 0.5) / W across, v = (y + 0.5) / H down, so the top row lies by the
// v = 0 pole. A sphere bake samples the sphere's surface there: the point at that longitude
// and latitude, handed to the shader as a hit on the sphere seen head-on, with the texture
// position that the renderer's UV mapping gives the point; wrapped on the sphere by that
// mapping, the map shows what a render shows. A texture-plane bake samples the texture
// position without a hit, as a material preview does.
#pragma once

#include <functional>

#include "standin/render/image.h"
#include "standin/render/row_pipeline.h"
#include "standin/render/sphere.h"
#include "standin/render/surface_shading.h"

namespace standin {

enum class BakeSurface { kSphere, kTexturePlane };

struct BakeSettings {
  int width = 2048;
  int height = 1024;
  int threads = 0;  // 0: one per hardware thread
  BakeSurface surface = BakeSurface::kSphere;
  Sphere sphere{};  // the object a sphere bake hits
  // A band of the map's rows: the first and how many; -1 to the last row.
  int firstRow = 0;
  int rowCount = -1;
};

enum class HeightChannel : int32_t {
  kBump = MATERIAL_CHANNEL_BUMP,
  kDisplacement = MATERIAL_CHANNEL_DISPLACEMENT,
};

struct BakeShadings {
  const SurfaceShading* colour = nullptr;  // null: no colour
  const SurfaceShading* height = nullptr;  // null: no heights
  HeightChannel heightChannel = HeightChannel::kBump;
};

// A finished row of the map's width: linear colour and heights, each null when not baked.
struct BakedRow {
  int y;
  const Vector3* colour;
  const double* heights;
};
using BakedRowTaker = std::function<void(const BakedRow& row)>;

// The rows reach `take` in order, on the calling thread, as they are made: only a few are held
// at a time. On the sphere the bump channel's height is the mean of its four sub-samples, as
// the renderer's bump view shows it. Each texel depends on its coordinates alone: the same
// bits whatever the threads or the band. Throws std::invalid_argument for an empty map or a
// band outside it.
void BakeRows(const BakeShadings& shadings, const BakeSettings& settings, const BakedRowTaker& take,
              const RowProgress& progress = {});

// Whole maps in memory.
Image BakeColour(const SurfaceShading& shading, const BakeSettings& settings,
                 const RowProgress& progress = {});
GreyImage BakeHeight(const SurfaceShading& shading, HeightChannel channel,
                     const BakeSettings& settings, const RowProgress& progress = {});

// The point of the unit sphere that texel (x, y) of a W x H map stands for, in object space.
Vector3 TexelDirection(double x, double y, int width, int height);

}  // namespace standin
