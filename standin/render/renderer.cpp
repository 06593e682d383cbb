/*
 * Shades one ray per pixel and streams the rows. PixelShader finds where the ray meets the plain
 * or displaced sphere and returns black, an unlit channel height, or colour lit by ambient plus
 * diffuse light. RenderRows checks the settings, lets RunRows spread blocks of rows over the
 * threads, renders each block into a buffer slot and passes its rows on in turn; Render gathers
 * them into one Image.
 */
#include "standin/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "standin/render/bump.h"
#include "standin/render/displacement.h"
#include "standin/render/geometry.h"

namespace standin {
using namespace geometry;

namespace {

constexpr double kAmbient = 0.05;
const Vector3 kPlainSurface{1.0, 1.0, 1.0};

struct ShadingPoint {
  SurfacePoint point;
  Vector3 objectNormal;
};

class PixelShader {
 public:
  PixelShader(const SceneView& scene, const RenderSettings& settings)
      : scene_(scene),
        settings_(settings),
        sphere_(scene.sphere),
        towardsLight_(Normalize(settings.lightDirection)) {}

  Vector3 Shade(int x, int y, int threadIndex) const {
    // Rays pass through pixel centres, so pixel 0 of a 24-pixel row is sampled at 0.5.
    const Ray ray = CameraRay(scene_.camera, x + 0.5, y + 0.5, settings_.width, settings_.height);
    const std::optional<ShadingPoint> surface = FindSurface(ray, threadIndex);
    if (!surface) return {0.0, 0.0, 0.0};
    const HitContext hit =
        MakeHitContext(sphere_, surface->point, surface->objectNormal, ray.direction);
    const ChannelSample sample{SphericalUv(surface->point.objectDirection), 0, threadIndex, &hit,
                               0.0};
    switch (settings_.view) {
      case ChannelView::kBump:
        // A view without its shader gets height 0, so the pixel is black.
        return GreyColour(scene_.bump ? CentreHeight(SampleBumpHeights(*scene_.bump, sample))
                                      : 0.0);
      case ChannelView::kDisplacement:
        return GreyColour(ChannelHeight(scene_.displacement, sample));
      case ChannelView::kColour:
        break;
    }
    return Lit(sample, surface->objectNormal);
  }

 private:
  std::optional<ShadingPoint> FindSurface(const Ray& ray, int threadIndex) const {
    // The displaced surface is searched only when displacement is on and a shader exists;
    // otherwise the plain sphere is used, even in the displacement view.
    if (settings_.displacement && scene_.displacement) {
      const std::optional<DisplacedHit> hit = IntersectDisplaced(
          sphere_, ray, *scene_.displacement, settings_.displacementAmount, threadIndex);
      if (!hit) return std::nullopt;
      return ShadingPoint{hit->point, hit->objectNormal};
    }
    const std::optional<SurfacePoint> hit = sphere_.Intersect(ray, sphere_.Radius());
    if (!hit) return std::nullopt;
    // On the plain sphere, the hit's object-space direction serves as the normal.
    return ShadingPoint{*hit, hit->objectDirection};
  }

  Vector3 Lit(ChannelSample sample, Vector3 objectNormal) const {
    // The sample is a copy, so these colour flags do not reach the caller; the bump heights below
    // are sampled with them too.
    sample.flags = ChannelSampleFlags(MATERIAL_CHANNEL_COLOR);
    const Vector3 colour = scene_.colour ? scene_.colour->Sample(sample) : kPlainSurface;
    const Vector3 normal = scene_.bump
                               ? TiltNormal(objectNormal, SampleBumpHeights(*scene_.bump, sample),
                                            settings_.bumpHeight)
                               : objectNormal;
    // Light from behind clamps to 0 and leaves only ambient: a 0.8 channel gives 0.05 × 0.8 =
    // 0.04, while diffuse 1 gives the full colour.
    const double diffuse = std::max(0.0, Dot(sphere_.WorldNormal(normal), towardsLight_));
    return (kAmbient + (1.0 - kAmbient) * diffuse) * colour;
  }

  static double ChannelHeight(const SurfaceShading* shading, ChannelSample sample) {
    if (!shading) return 0.0;
    sample.flags = ChannelSampleFlags(MATERIAL_CHANNEL_DISPLACEMENT);
    return Grey(shading->Sample(sample));
  }

  static Vector3 GreyColour(double value) { return {value, value, value}; }

  // These are references: the shader lives only inside RenderRows, which its arguments outlive.
  const SceneView& scene_;
  const RenderSettings& settings_;
  PlacedSphere sphere_;
  Vector3 towardsLight_;
};

void CheckSettings(const RenderSettings& settings) {
  if (settings.width < 1 || settings.height < 1) {
    throw std::invalid_argument("the image needs a width and a height of at least 1 pixel");
  }
  const double lightLength = Length(settings.lightDirection);
  // This rejection is what lets the constructor Normalize the light direction: a zero or
  // non-finite length never reaches it.
  if (!std::isfinite(lightLength) || lightLength == 0.0) {
    throw std::invalid_argument("the light direction must be a finite, non-zero vector");
  }
}

}  // namespace

void RenderRows(const SceneView& scene, const RenderSettings& settings, const ImageRowTaker& take,
                const RowProgress& progress) {
  CheckSettings(settings);
  const PixelShader shader(scene, settings);
  const int width = settings.width;
  const int rowsPerBlock = RowsPerBlock(width);
  // The slot count comes from the thread count and each slot holds rowsPerBlock rows, so memory
  // grows with width and threads, not height.
  std::vector<Image> blocks(RowSlots(settings.threads), Image(width, rowsPerBlock));
  RunRows(
      0, settings.height, rowsPerBlock, settings.threads,
      [&](const RowBlock& block, int threadIndex) {
        Image& rows = blocks[block.slot];
        for (int y = block.y0; y < block.y1; ++y) {
          for (int x = 0; x < width; ++x) {
            // block.slot selects the buffer, and row y is stored at y - block.y0 within it.
            rows.At(x, y - block.y0) = shader.Shade(x, y, threadIndex);
          }
        }
      },
      [&](const RowBlock& block) {
        for (int y = block.y0; y < block.y1; ++y) {
          // The second callback hands each finished row of the block to the taker, top first.
          take(y, &blocks[block.slot].At(0, y - block.y0));
        }
      },
      progress);
}

Image Render(const SceneView& scene, const RenderSettings& settings, const RowProgress& progress) {
  // This is checked here as well, so a bad size throws before the Image is built.
  CheckSettings(settings);
  Image image(settings.width, settings.height);
  RenderRows(
      scene, settings,
      [&](int y, const Vector3* row) { std::copy(row, row + settings.width, &image.At(0, y)); },
      progress);
  return image;
}

}  // namespace standin
