/*
 * Finds where a ray meets a sphere displaced by the displacement channel. IntersectDisplaced
 * starts from the undisplaced hit, then re-intersects up to kFixedPointSteps times with a
 * concentric sphere whose radius is the displaced radius under the previous hit. DisplacedSurface
 * samples those heights on the undisplaced surface and builds the normal from four displaced
 * neighbours. A miss at any step ends with no hit.
 */
#include "standin/render/displacement.h"

#include "standin/render/geometry.h"

namespace standin {
using namespace geometry;

namespace {

// The number of re-intersections, fixed rather than run to convergence.
constexpr int kFixedPointSteps = 4;

class DisplacedSurface {
 public:
  DisplacedSurface(const PlacedSphere& sphere, const Ray& ray, const SurfaceShading& displacement,
                   double amount, int threadIndex)
      : sphere_(sphere),
        ray_(ray),
        displacement_(displacement),
        amount_(amount),
        threadIndex_(threadIndex) {}

  // Heights are looked up on the undisplaced surface, as a displacement map is.
  double RadiusAt(Vector3 objectDirection) const {
    // The hit context is built at the sphere's own radius, so a height depends only on the
    // direction.
    const SurfacePoint base = sphere_.PointAt(objectDirection, sphere_.Radius());
    const HitContext hit = MakeHitContext(sphere_, base, objectDirection, ray_.direction);
    const ChannelSample sample{SphericalUv(objectDirection),
                               ChannelSampleFlags(MATERIAL_CHANNEL_DISPLACEMENT), threadIndex_,
                               &hit, 0.0};
    // With radius 100, amount 10 and a height of 0.5, the radius is 105.
    return sphere_.Radius() + amount_ * Grey(displacement_.Sample(sample));
  }

  // Central differences, so that a sphere's curvature tilts nothing.
  Vector3 ObjectNormal(Vector3 objectDirection) const {
    Vector3 tangent, bitangent;
    TangentFrame(objectDirection, tangent, bitangent);
    // A step of 1/radius in direction moves about one object unit along the surface.
    const double step = 1.0 / sphere_.Radius();
    const Vector3 alongTangent = DisplacedPoint(objectDirection + step * tangent) -
                                 DisplacedPoint(objectDirection - step * tangent);
    const Vector3 alongBitangent = DisplacedPoint(objectDirection + step * bitangent) -
                                   DisplacedPoint(objectDirection - step * bitangent);
    const Vector3 normal = Normalize(Cross(alongTangent, alongBitangent));
    // The cross product's sign depends on the frame, so the normal is flipped to point outward.
    return Dot(normal, objectDirection) < 0.0 ? -normal : normal;
  }

 private:
  Vector3 DisplacedPoint(Vector3 towards) const {
    const Vector3 objectDirection = Normalize(towards);
    return RadiusAt(objectDirection) * objectDirection;
  }

  // These are references, so the surface must not outlive the sphere, ray and shading; here it
  // lives only inside IntersectDisplaced.
  const PlacedSphere& sphere_;
  const Ray& ray_;
  const SurfaceShading& displacement_;
  double amount_;
  int threadIndex_;
};

}  // namespace

std::optional<DisplacedHit> IntersectDisplaced(const PlacedSphere& sphere, const Ray& ray,
                                               const SurfaceShading& displacement, double amount,
                                               int threadIndex) {
  const DisplacedSurface surface(sphere, ray, displacement, amount, threadIndex);
  std::optional<SurfacePoint> hit = sphere.Intersect(ray, sphere.Radius());
  // Each step uses the previous hit's direction and stops early once the ray misses.
  for (int step = 0; hit && step < kFixedPointSteps; ++step) {
    hit = sphere.Intersect(ray, surface.RadiusAt(hit->objectDirection));
  }
  // A miss, such as a grazing ray once the radius has shrunk, gives no hit.
  if (!hit) return std::nullopt;
  return DisplacedHit{*hit, surface.ObjectNormal(hit->objectDirection)};
}

}  // namespace standin
