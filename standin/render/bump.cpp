/*
 * Derives bump relief from four samples of the bump channel, one per direction. The average of the
 * four gives the centre height, and their central differences tilt the normal.
 */
#include "standin/render/bump.h"

#include "standin/render/geometry.h"

namespace standin {
using namespace geometry;

BumpHeights SampleBumpHeights(const SurfaceShading& bump, ChannelSample sample) {
  BumpHeights heights{};
  for (int32_t direction = 0; direction < 4; ++direction) {
    // Only the flags change per direction; position, hit and thread stay from the caller.
    sample.flags = ChannelSampleFlags(MATERIAL_CHANNEL_BUMP, direction);
    heights[direction] = Grey(bump.Sample(sample));
  }
  return heights;
}

double CentreHeight(const BumpHeights& heights) {
  return (heights[0] + heights[1] + heights[2] + heights[3]) / 4.0;
}

Vector3 TiltNormal(Vector3 objectNormal, const BumpHeights& heights, double bumpHeight) {
  // Central differences over the two unit steps either side.
  const Vector3 gradient{(heights[0] - heights[1]) / 2.0, (heights[2] - heights[3]) / 2.0, 0.0};
  // The gradient's part along the normal is dropped, so only slope along the surface tilts it;
  // heights {10, -10, 100, -100} give the gradient (10, 100, 0).
  const Vector3 alongSurface = gradient - Dot(gradient, objectNormal) * objectNormal;
  return Normalize(objectNormal - bumpHeight * alongSurface);
}

}  // namespace standin
