// Arithmetic and expectations on Vector3 for tests.
#pragma once

#include <string>

#include "host/host_abi.h"

namespace standin {

Vector3 Times(const Vector3& v, double factor);
Vector3 Plus(const Vector3& a, const Vector3& b);
inline Vector3 Grey(double value) {
  return {value, value, value};
}

// Component by component, within `tolerance` times the largest of 1 and |expected|.
void ExpectClose(const Vector3& expected, const Vector3& actual, double tolerance,
                 const std::string& what);

}  // namespace standin
