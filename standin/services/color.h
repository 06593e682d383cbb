// Colour space conversion of the render services.
#pragma once

#include <cstdint>

#include "host/host_abi.h"

namespace standin {

// Applies the sRGB transfer function (or its inverse, by COLOR_CONVERSION_*) to each
// component; any other mode answers the colour unchanged. NaN components stay NaN.
Vector3 ColorSpaceConvert(Vector3 color, int32_t mode);

}  // namespace standin
