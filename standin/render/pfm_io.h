// Portable float maps (PFM): every sample as a 32-bit float, unclamped and unencoded, so that
// two renders compare value by value. Little-endian, rows from the bottom up as the format
// has them.
#pragma once

#include <string>

#include "standin/render/image.h"

namespace standin {

std::string EncodeColourPfm(const Image& linearColour);  // "PF": red, green, blue
std::string EncodeGreyPfm(const GreyImage& values);      // "Pf"

}  // namespace standin
