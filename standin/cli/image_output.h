// Where a rendered or baked image goes: the file's extension chooses the format, .pfm for
// 32-bit float maps of the exact values, PNG otherwise.
#pragma once

#include <string>

#include "standin/render/image.h"
#include "standin/render/png_io.h"

namespace standin {

bool IsPfmPath(const std::string& path);

void WriteColourImage(const std::string& path, const Image& linearColour);
// The range maps heights onto a PNG's 16 bits; a PFM holds them as they are.
void WriteHeightImage(const std::string& path, const GreyImage& heights, HeightRange range);

}  // namespace standin
