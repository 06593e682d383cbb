/*
 * Turns a shader into equirectangular texel values. CheckSettings checks the map size and the band
 * of rows. TexelSampler builds one ChannelSample per texel, either as a head-on hit on the placed
 * sphere or as a bare texture position on the plane, and asks the colour and height shadings for
 * it. BakeRows has RunRows spread blocks of rows over threads, each block writing into the
 * RowBuffer of its slot, then hands each finished row to the caller. BakeColour and BakeHeight
 * gather those rows into one in-memory image. The sampler keeps references to the shadings and
 * settings, so both must outlive the bake.
 */
#include "standin/render/bake.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "standin/render/bump.h"
#include "standin/render/geometry.h"

namespace standin {
using namespace geometry;

namespace {

// End of the band, exclusive: firstRow 4 with rowCount 5 gives 9, and a negative count runs to the
// map's height.
int LastRow(const BakeSettings& settings) {
  return settings.rowCount < 0 ? settings.height : settings.firstRow + settings.rowCount;
}

void CheckSettings(const BakeSettings& settings) {
  if (settings.width < 1 || settings.height < 1) {
    throw std::invalid_argument("the map needs a width and a height of at least 1 texel");
  }
  // The band is [firstRow, LastRow) and must hold a row. With height 4, firstRow 3 and rowCount 2
  // end past the map at 5, and firstRow 4 with rowCount -1 is empty because LastRow is 4.
  if (settings.firstRow < 0 || LastRow(settings) > settings.height ||
      LastRow(settings) <= settings.firstRow) {
    throw std::invalid_argument("the band of rows must lie within the map and hold a row");
  }
}

class TexelSampler {
 public:
  TexelSampler(const BakeShadings& shadings, const BakeSettings& settings)
      : shadings_(shadings), settings_(settings), sphere_(settings.sphere) {}

  void Sample(int x, int y, int threadIndex, Vector3* colour, double* height) const {
    HitContext hit{};
    // Texel centres: on the plane, x = 0 of a width-4 map samples u = 0.125. The sphere case below
    // replaces this position with the UV of its direction.
    ChannelSample sample{{(x + 0.5) / settings_.width, (y + 0.5) / settings_.height, 0.0},
                         0,
                         threadIndex,
                         nullptr,
                         0.0};
    if (settings_.surface == BakeSurface::kSphere) {
      const Vector3 direction = TexelDirection(x + 0.5, y + 0.5, settings_.width, settings_.height);
      const SurfacePoint point = sphere_.PointAt(direction, sphere_.Radius());
      // Head-on: the view ray runs straight into the surface.
      hit = MakeHitContext(sphere_, point, direction, -sphere_.WorldNormal(direction));
      sample.position = SphericalUv(direction);
      // The hit lives in this call's stack frame, so the sample's hit pointer is only good within
      // Sample.
      sample.hit = &hit;
    }
    if (colour) {
      sample.flags = ChannelSampleFlags(MATERIAL_CHANNEL_COLOR);
      *colour = shadings_.colour->Sample(sample);
    }
    // Height takes its own copy of the sample and sets its own channel flags, replacing the colour
    // flag set above.
    if (height) *height = Height(sample);
  }

 private:
  double Height(ChannelSample sample) const {
    const int32_t channel = static_cast<int32_t>(shadings_.heightChannel);
    // Only a bump bake on the sphere takes the sub-sampled path. On the texture plane, bump is
    // read as one plain sample of its channel.
    if (sample.hit && shadings_.heightChannel == HeightChannel::kBump) {
      return CentreHeight(SampleBumpHeights(*shadings_.height, sample));
    }
    sample.flags = ChannelSampleFlags(channel);
    return Grey(shadings_.height->Sample(sample));
  }

  const BakeShadings& shadings_;
  const BakeSettings& settings_;
  PlacedSphere sphere_;
};

// One block of rows: colour and heights side by side, as asked.
struct RowBuffer {
  Image colour;
  GreyImage heights;
};

}  // namespace

Vector3 TexelDirection(double x, double y, int width, int height) {
  // For an 8 x 4 map, (4, 2) gives polar = pi/2 and around = 0, so (0, 0, -1). Any x with y = 0
  // gives the +y pole (0, 1, 0).
  const double polar = kPi * y / height;                // from the v = 0 pole at +y
  const double around = 2.0 * kPi * (x / width - 0.5);  // 0 facing -z, where u = 0.5
  const double ring = std::sin(polar);
  return {ring * std::sin(around), std::cos(polar), -ring * std::cos(around)};
}

void BakeRows(const BakeShadings& shadings, const BakeSettings& settings, const BakedRowTaker& take,
              const RowProgress& progress) {
  CheckSettings(settings);
  const TexelSampler sampler(shadings, settings);
  const int width = settings.width;
  const int rowsPerBlock = RowsPerBlock(width);
  const RowBuffer empty{shadings.colour ? Image(width, rowsPerBlock) : Image(),
                        shadings.height ? GreyImage(width, rowsPerBlock) : GreyImage()};
  // One buffer per RunRows slot, each holding rowsPerBlock full rows. A channel that is not baked
  // gets an empty image that is never touched.
  std::vector<RowBuffer> blocks(RowSlots(settings.threads), empty);
  RunRows(
      settings.firstRow, LastRow(settings) - settings.firstRow, rowsPerBlock, settings.threads,
      [&](const RowBlock& block, int threadIndex) {
        // Blocks that share a slot reuse its buffer. Rows inside it are indexed y - y0, so y = 10
        // in a block starting at 8 is buffer row 2.
        RowBuffer& rows = blocks[block.slot];
        for (int y = block.y0; y < block.y1; ++y) {
          for (int x = 0; x < width; ++x) {
            const int row = y - block.y0;
            sampler.Sample(x, y, threadIndex, shadings.colour ? &rows.colour.At(x, row) : nullptr,
                           shadings.height ? &rows.heights.At(x, row) : nullptr);
          }
        }
      },
      [&](const RowBlock& block) {
        RowBuffer& rows = blocks[block.slot];
        for (int y = block.y0; y < block.y1; ++y) {
          const int row = y - block.y0;
          // take receives pointers into the slot's buffer, not copies of the row.
          take({y, shadings.colour ? &rows.colour.At(0, row) : nullptr,
                shadings.height ? &rows.heights.At(0, row) : nullptr});
        }
      },
      progress);
}

Image BakeColour(const SurfaceShading& shading, const BakeSettings& settings,
                 const RowProgress& progress) {
  // Checked before sizing the map, whose height LastRow - firstRow would be zero or negative for a
  // bad band.
  CheckSettings(settings);
  Image map(settings.width, LastRow(settings) - settings.firstRow);
  BakeRows(
      {&shading, nullptr, HeightChannel::kBump}, settings,
      [&](const BakedRow& row) {
        // Band rows land at row.y - firstRow: with firstRow 4, row 6 fills map row 2.
        std::copy(row.colour, row.colour + map.width, &map.At(0, row.y - settings.firstRow));
      },
      progress);
  return map;
}

GreyImage BakeHeight(const SurfaceShading& shading, HeightChannel channel,
                     const BakeSettings& settings, const RowProgress& progress) {
  CheckSettings(settings);
  GreyImage map(settings.width, LastRow(settings) - settings.firstRow);
  BakeRows(
      {nullptr, &shading, channel}, settings,
      [&](const BakedRow& row) {
        std::copy(row.heights, row.heights + map.width, &map.At(0, row.y - settings.firstRow));
      },
      progress);
  return map;
}

}  // namespace standin
