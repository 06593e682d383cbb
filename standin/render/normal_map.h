// Tangent-space normal maps from baked heights, in the OpenGL convention: red along +u (to the
// east), green along -v (north: up in the map), blue out of the surface; a component n is
// stored as round((n + 1) / 2 * 255). The slopes are those of the sphere that wears the map:
// a texel spans 2 pi R sin(polar angle) / W to the east and pi R / H to the north, the columns
// wrap around the seam, and beyond a pole the row goes on across it, half a turn around.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace standin {

struct NormalMapSettings {
  int width = 0;
  int height = 0;
  double radius = 100.0;  // of the sphere, in object units
  double strength = 1.0;  // object units that a height of 1 stands for
};

// Takes the height rows in order and hands on each normal row as soon as the row below it is
// known, the last with the last height row.
class NormalRows {
 public:
  using Taker = std::function<void(int y, const uint8_t* rgb)>;
  NormalRows(const NormalMapSettings& settings, Taker take);

  void TakeHeights(int y, const float* heights);

 private:
  void Emit(int y, const float* north, const float* here, const float* south);
  const float* Row(int y) const { return window_[y % 3].data(); }

  NormalMapSettings settings_;
  Taker take_;
  std::vector<std::vector<float>> window_;  // the last three height rows, by y % 3
  std::vector<float> acrossPole_;
  std::vector<uint8_t> normals_;
};

}  // namespace standin
