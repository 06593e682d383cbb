#include "standin/render/pfm_io.h"

#include <cstdint>
#include <cstring>

namespace standin {

namespace {

void AppendFloat(std::string& bytes, double value) {
  const float sample = static_cast<float>(value);
  uint32_t bits = 0;
  std::memcpy(&bits, &sample, sizeof bits);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(bits >> shift));
}

// A negative scale says little-endian.
std::string Header(const char* kind, int width, int height) {
  return std::string(kind) + "\n" + std::to_string(width) + " " + std::to_string(height) +
         "\n-1.0\n";
}

template <typename Pixel, typename Append>
std::string Encode(const char* kind, int channels, const Raster<Pixel>& raster, Append append) {
  std::string bytes = Header(kind, raster.width, raster.height);
  bytes.reserve(bytes.size() + raster.pixels.size() * channels * sizeof(float));
  for (int y = raster.height - 1; y >= 0; --y) {
    for (int x = 0; x < raster.width; ++x) append(bytes, raster.At(x, y));
  }
  return bytes;
}

}  // namespace

std::string EncodeColourPfm(const Image& linearColour) {
  return Encode("PF", 3, linearColour, [](std::string& bytes, const Vector3& colour) {
    AppendFloat(bytes, colour.x);
    AppendFloat(bytes, colour.y);
    AppendFloat(bytes, colour.z);
  });
}

std::string EncodeGreyPfm(const GreyImage& values) {
  return Encode("Pf", 1, values, AppendFloat);
}

}  // namespace standin
