// A checksum of an image's exact 64-bit values, before any encoding rounds them: two builds
// that print the same computed the same bits, where a float map or a PNG could hide a
// difference in the last places. Taken row by row as the rows are made.
#pragma once

#include <cstdint>
#include <string>

#include "standin/render/image.h"

namespace standin {

class ExactChecksum {
 public:
  ExactChecksum(int width, int height);  // the shape counts too

  void AddRow(const Vector3* pixels, int width);
  void AddRow(const double* values, int width);
  uint64_t Sum() const { return sum_; }

 private:
  void Add(double value);

  uint64_t sum_;
};

uint64_t ExactChecksumOf(const Image& image);
uint64_t ExactChecksumOf(const GreyImage& image);

std::string ChecksumText(uint64_t checksum);  // 16 hex digits

}  // namespace standin
