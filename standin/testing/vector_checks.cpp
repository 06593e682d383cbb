/*
 * Small Vector3 arithmetic, plus a closeness check whose tolerance grows with the expected
 * vector's largest component.
 */
#include "standin/testing/vector_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace standin {

Vector3 Times(const Vector3& v, double factor) {
  return {v.x * factor, v.y * factor, v.z * factor};
}

Vector3 Plus(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

void ExpectClose(const Vector3& expected, const Vector3& actual, double tolerance,
                 const std::string& what) {
  // For expected (0.5, -200, 3) and tolerance 1e-6, scale is 200, so each component may differ by
  // 2e-4; small vectors keep the plain tolerance because scale is at least 1.
  const double scale =
      std::max({1.0, std::fabs(expected.x), std::fabs(expected.y), std::fabs(expected.z)});
  EXPECT_NEAR(expected.x, actual.x, tolerance * scale) << what;
  EXPECT_NEAR(expected.y, actual.y, tolerance * scale) << what;
  EXPECT_NEAR(expected.z, actual.z, tolerance * scale) << what;
}

}  // namespace standin
