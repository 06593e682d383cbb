/*
 * Applies the sRGB transfer function or its inverse to each colour component on its own, chosen by
 * mode; any other mode returns the colour unchanged.
 */
#include "standin/services/color.h"

#include <cmath>

namespace standin {

namespace {

double SrgbToLinear(double c) {
  // Straight line below the threshold, power curve above: 0.02 gives 0.02 / 12.92.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double c) {
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

Vector3 EachComponent(const Vector3& color, double (*convert)(double)) {
  return {convert(color.x), convert(color.y), convert(color.z)};
}

}  // namespace

Vector3 ColorSpaceConvert(Vector3 color, int32_t mode) {
  switch (mode) {
    case COLOR_CONVERSION_SRGB_TO_LINEAR:
      return EachComponent(color, SrgbToLinear);
    case COLOR_CONVERSION_LINEAR_TO_SRGB:
      return EachComponent(color, LinearToSrgb);
    default:
      return color;
  }
}

}  // namespace standin
