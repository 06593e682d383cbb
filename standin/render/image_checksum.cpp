/*
 * Folds the exact bit patterns of an image's doubles into a 64-bit FNV-1a sum, row by row, after
 * first adding its width and height.
 */
#include "standin/render/image_checksum.h"

#include <cstdio>
#include <cstring>

namespace standin {

ExactChecksum::ExactChecksum(int width, int height) : sum_(0xcbf29ce484222325ull) {
  // Width and height go in as doubles, so a 2 by 1 image and a 1 by 2 image with the same values
  // give different sums.
  Add(width);
  Add(height);
}

// FNV-1a over the bytes of each value's bit pattern, lowest byte first on every processor.
void ExactChecksum::Add(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Bytes are taken by shifting the integer rather than by reading memory, so the machine's byte
  // order cannot change the sum.
  for (int shift = 0; shift < 64; shift += 8) {
    sum_ = (sum_ ^ ((bits >> shift) & 0xff)) * 0x100000001b3ull;
  }
}

void ExactChecksum::AddRow(const Vector3* pixels, int width) {
  for (int x = 0; x < width; ++x) {
    Add(pixels[x].x);
    Add(pixels[x].y);
    Add(pixels[x].z);
  }
}

void ExactChecksum::AddRow(const double* values, int width) {
  for (int x = 0; x < width; ++x) Add(values[x]);
}

template <typename Raster>
uint64_t ChecksumOfRaster(const Raster& image) {
  ExactChecksum checksum(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    checksum.AddRow(image.pixels.data() + static_cast<size_t>(y) * image.width, image.width);
  }
  return checksum.Sum();
}

uint64_t ExactChecksumOf(const Image& image) {
  return ChecksumOfRaster(image);
}

uint64_t ExactChecksumOf(const GreyImage& image) {
  return ChecksumOfRaster(image);
}

std::string ChecksumText(uint64_t checksum) {
  char text[17];
  // The output is zero-padded to 16 digits, and the array's 17th byte holds the terminator.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(checksum));
  return text;
}

}  // namespace standin
