// A checksum of an image's exact 64-bit values, before any encoding rounds them: two builds
// that print the same computed the same bits, where a float map or a PNG could hide a
// difference in the last places.
#pragma once

#include <cstdint>
#include <string>

#include "standin/render/image.h"

namespace standin {

uint64_t ExactChecksum(const Image& image);
uint64_t ExactChecksum(const GreyImage& image);

std::string ChecksumText(uint64_t checksum);  // 16 hex digits

}  // namespace standin
