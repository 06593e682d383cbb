#include "standin/render/image_checksum.h"

#include <cstdio>
#include <cstring>

namespace standin {

namespace {

// FNV-1a over the bytes of each value's bit pattern, lowest byte first on every processor.
class Checksum {
 public:
  void Add(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 64; shift += 8) {
      sum_ = (sum_ ^ ((bits >> shift) & 0xff)) * 0x100000001b3ull;
    }
  }
  uint64_t Sum() const { return sum_; }

 private:
  uint64_t sum_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t ExactChecksum(const Image& image) {
  Checksum checksum;
  checksum.Add(image.width);
  checksum.Add(image.height);
  for (const Vector3& pixel : image.pixels) {
    checksum.Add(pixel.x);
    checksum.Add(pixel.y);
    checksum.Add(pixel.z);
  }
  return checksum.Sum();
}

uint64_t ExactChecksum(const GreyImage& image) {
  Checksum checksum;
  checksum.Add(image.width);
  checksum.Add(image.height);
  for (double value : image.pixels) checksum.Add(value);
  return checksum.Sum();
}

std::string ChecksumText(uint64_t checksum) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(checksum));
  return text;
}

}  // namespace standin
