/*
 * Maps directions on a sphere to texture coordinates and intersects world rays with spheres of a
 * chosen radius around the object origin. PlacedSphere inverts the object matrix once at
 * construction. Rays are carried into object space with the inverse, solved there, and hit points
 * are carried back with the object matrix. A matrix with no inverse leaves inverse_ empty, and
 * every ray then misses.
 */
#include "standin/render/sphere.h"

#include <algorithm>
#include <cmath>

#include "standin/render/geometry.h"

namespace standin {
using namespace geometry;

Vector3 SphericalUv(Vector3 objectDirection) {
  const Vector3 d = Normalize(objectDirection);
  // atan2(x, -z) is 0 facing -z, so the front gets u = 0.5 and +x (π/2) gets 0.75. Straight
  // behind, the angle jumps between -π and π, which puts the seam at u = 0 and 1.
  const double u = 0.5 + std::atan2(d.x, -d.z) / (2.0 * kPi);
  // Clamping keeps acos from returning NaN when rounding leaves y just beyond ±1.
  const double v = std::acos(std::clamp(d.y, -1.0, 1.0)) / kPi;
  return {u, v, 0.0};
}

PlacedSphere::PlacedSphere(const Sphere& sphere)
    : sphere_(sphere), inverse_(Inverse(sphere.objectMatrix)) {}

std::optional<SurfacePoint> PlacedSphere::Intersect(const Ray& worldRay, double radius) const {
  // Written as !(radius > 0) so that a NaN radius is refused too.
  if (!inverse_ || !(radius > 0.0)) return std::nullopt;
  // The object-space direction keeps its length, so t means the same in both spaces.
  const Vector3 origin = TransformPoint(*inverse_, worldRay.origin);
  const Vector3 direction = TransformVector(*inverse_, worldRay.direction);
  const double a = Dot(direction, direction);
  const double halfB = Dot(origin, direction);
  const double c = Dot(origin, origin) - radius * radius;
  // A quarter of the usual discriminant of a t² + 2·halfB·t + c. For the axis ray from z = -1000
  // at radius 100: 1000² - 990000 = 10000, root 100, t = 900.
  const double discriminant = halfB * halfB - a * c;
  if (!(discriminant >= 0.0)) return std::nullopt;
  const double root = std::sqrt(discriminant);
  double t = (-halfB - root) / a;
  // When the ray starts inside the sphere the near root lies behind it, so the far root is used.
  if (t <= 0.0) t = (-halfB + root) / a;
  if (!(t > 0.0)) return std::nullopt;
  const Vector3 objectPoint = origin + t * direction;
  return SurfacePoint{Normalize(objectPoint), objectPoint,
                      TransformPoint(sphere_.objectMatrix, objectPoint)};
}

SurfacePoint PlacedSphere::PointAt(Vector3 objectDirection, double radius) const {
  // objectDirection must be unit for the point to lie at radius.
  const Vector3 objectPoint = radius * objectDirection;
  return {objectDirection, objectPoint, TransformPoint(sphere_.objectMatrix, objectPoint)};
}

Vector3 PlacedSphere::WorldNormal(Vector3 objectNormal) const {
  return Normalize(TransformNormal(inverse_.value_or(IdentityMatrix()), objectNormal));
}

HitContext MakeHitContext(const PlacedSphere& sphere, const SurfacePoint& point,
                          Vector3 objectNormal, Vector3 rayDirection) {
  return {point.worldPoint, sphere.Node(), sphere.WorldNormal(objectNormal), rayDirection};
}

}  // namespace standin
