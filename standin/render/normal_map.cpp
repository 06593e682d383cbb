/*
 * Turns height rows, taken in order, into tangent-space normal rows. It keeps the last three
 * height rows and emits each normal row once the row south of it is known. Neighbours wrap around
 * at the seam. At the first and last rows, the row across the pole stands in for the missing
 * neighbour.
 */
#include "standin/render/normal_map.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "standin/render/geometry.h"

namespace standin {
using geometry::kPi;

namespace {

uint8_t EncodeComponent(double n) {
  // The component is clamped to -1..1 and rounded: -1 gives 0, 0 gives 128 (lround takes 127.5
  // away from zero), and 1 gives 255.
  return static_cast<uint8_t>(std::lround((std::clamp(n, -1.0, 1.0) + 1.0) / 2.0 * 255.0));
}

// A slope that cannot be worked out counts as flat.
double Finite(double slope) {
  return std::isfinite(slope) ? slope : 0.0;
}

}  // namespace

NormalRows::NormalRows(const NormalMapSettings& settings, Taker take)
    : settings_(settings),
      take_(std::move(take)),
      window_(3, std::vector<float>(settings.width)),
      acrossPole_(settings.width),
      normals_(3 * static_cast<size_t>(settings.width)) {}

void NormalRows::TakeHeights(int y, const float* heights) {
  std::copy(heights, heights + settings_.width, window_[y % 3].begin());
  const int last = settings_.height - 1;
  // The row beyond a pole: the same row half a turn around.
  const auto acrossPole = [&](int row) {
    const float* source = Row(row);
    for (int x = 0; x < settings_.width; ++x) {
      // With width 8, column 1 reads column 5; an odd width uses the floor of its half.
      acrossPole_[x] = source[(x + settings_.width / 2) % settings_.width];
    }
    return acrossPole_.data();
  };
  if (y == 1) Emit(0, acrossPole(0), Row(0), Row(1));
  if (y >= 2) Emit(y - 1, Row(y - 2), Row(y - 1), Row(y));
  // The last row is emitted at once, with its south side being itself across the pole.
  if (y == last) {
    // With one row, the row across the pole lies on both sides.
    const float* south = acrossPole(y);
    Emit(y, y > 0 ? Row(y - 1) : south, Row(y), south);
  }
}

void NormalRows::Emit(int y, const float* north, const float* here, const float* south) {
  const int width = settings_.width;
  const double polar = kPi * (y + 0.5) / settings_.height;
  const double east = 2.0 * kPi * settings_.radius * std::sin(polar) / width;
  const double northward = kPi * settings_.radius / settings_.height;
  for (int x = 0; x < width; ++x) {
    const double rise = here[(x + 1) % width] - here[(x + width - 1) % width];
    const double slopeEast = Finite(settings_.strength * rise / (2.0 * east));
    const double slopeNorth =
        Finite(settings_.strength * (double{north[x]} - south[x]) / (2.0 * northward));
    // The normal is (-slopeEast, -slopeNorth, 1) normalized, so a flat texel encodes as 128, 128,
    // 255.
    const double length = std::sqrt(slopeEast * slopeEast + slopeNorth * slopeNorth + 1.0);
    normals_[3 * x] = EncodeComponent(-slopeEast / length);
    normals_[3 * x + 1] = EncodeComponent(-slopeNorth / length);
    normals_[3 * x + 2] = EncodeComponent(1.0 / length);
  }
  // The taker receives normals_, which the next Emit overwrites, so it must copy anything it
  // keeps.
  take_(y, normals_.data());
}

}  // namespace standin
