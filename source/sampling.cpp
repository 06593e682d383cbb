/*
 * Output answers one render sample. It reads the channel from the sample's flags and gets the
 * noise position from SamplePosition. The fractal noise there becomes a height h, mapped from [-1,
 * 1] to [0, 1] without clamping. Bump and displacement channels get a grey height from Height, and
 * every other channel gets SurfaceColor. The sampling code here only reads the render values.
 */
#include "source/shading.h"
#include "source/vector_math.h"
#include "source/verdanta.h"

namespace verdanta {
namespace {

const double kOctaves = 18.0;
// Scales the seed offset, and the texture position when there is no hit; a hit point itself is not
// scaled.
const double kOffsetSpread = 1000.0;

int32_t ChannelOf(const ChannelSample& sample) {
  return (sample.flags >> CHANNEL_SAMPLE_CHANNEL_SHIFT) & CHANNEL_SAMPLE_CHANNEL_MASK;
}

// The four bump sub-samples (BUMP_SAMPLE_*) look one unit to each side.
Vector3 BumpShift(int32_t flags) {
  const Vector3 shifts[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  // The masked bump bits index this table: 0 is +x, 1 is -x, 2 is +y and 3 is -y.
  return shifts[(flags >> CHANNEL_SAMPLE_BUMP_SHIFT) & CHANNEL_SAMPLE_BUMP_MASK];
}

}  // namespace

Vector3 VerdantaShader::Output(HostNode*, const ChannelSample* sample) {
  if (terrainNoise == nullptr || sample == nullptr) return Vector3{0, 0, 0};
  const int32_t channel = ChannelOf(*sample);
  const Vector3 p = SamplePosition(*sample, channel);
  // Unclamped, so a noise of 1.5 gives h = 1.25.
  const double h = RemapToUnit(
      -1.0, 1.0, services.NoiseFbm(terrainNoise, p * terrainFrequency, 0.0, kOctaves, 1));
  if (channel == MATERIAL_CHANNEL_BUMP || channel == MATERIAL_CHANNEL_DISPLACEMENT) {
    return Height(p, h, *sample);
  }
  return SurfaceColor(p, h, *sample);
}

Vector3 VerdantaShader::SamplePosition(const ChannelSample& sample, int32_t channel) const {
  const HitContext* hit = sample.hit;
  if (hit == nullptr) return (sample.position + offset) * kOffsetSpread;
  Vector3 p = hit->hitPoint + offset * kOffsetSpread;
  if (hit->hitObject != nullptr) {
    p = TransformPoint(InvertMatrix(services.ObjectMatrix(hit->hitObject)), p);
  }
  // This is reached only with a hit, so a texture sample is never shifted; with an object, the
  // shift is one unit in object space.
  if (channel == MATERIAL_CHANNEL_BUMP) p = p + BumpShift(sample.flags);
  return p;
}

double VerdantaShader::TypedNoise(int32_t type, const Vector3& p, double octaves) const {
  return services.NoiseSample(terrainNoise, type, false, p, 0.0, octaves, false, 0.25, 0.25, 0);
}

double VerdantaShader::Ridged(const Vector3& p) const {
  return services.NoiseRidged(terrainNoise, p * (terrainFrequency * 3.0), 0.0, kOctaves, 0.5, 0.5,
                              1);
}

Vector3 VerdantaShader::Height(const Vector3& p, double h, const ChannelSample& sample) const {
  const double t = TypedNoise(NOISE_TYPE_TURBULENCE, p * detailScale, kOctaves);
  const double r = Ridged(p);
  const double s = services.SplineEvaluate(heightSpline, h).y;
  // Example: h = 0.25, t = 0.8, weight 0.5, r = 1.2 and s = 0.1 give 0.4 x 0.5 x 1.2 + 0.1 = 0.34,
  // and detail 0.25 then makes it 0.425.
  double height = OverlayBlend(h, t) * heightBlendWeight * r + s;
  height = height + detail * height;
  return Uniform(height + 0.1 * IceMask(p, sample).x);
}

Vector3 VerdantaShader::SurfaceColor(const Vector3& p, double h,
                                     const ChannelSample& sample) const {
  const double r = Ridged(p);
  Vector3 color = gradient == nullptr ? Vector3{1, 1, 1}
                                      : services.CalcGradientPixel(gradientRenderData.Get(),
                                                                   h * (r * detail + 1.0));
  color = ClampColor(color + IceMask(p, sample));
  const double cloud = TypedNoise(cloudNoiseType, p * cloudFrequency, kOctaves);
  // Only terrain plus ice is clamped. With threshold 0.7 and intensity 2.5, noise 0.8 adds 0.25
  // and any noise from 1.7 up adds 2.5.
  color = color + Uniform(ClampUnit(cloud - cloudThreshold) * cloudIntensity);
  if (childShader != nullptr) {
    color = color + services.ChildShaderSample(childShader, sample) * childStrength;
  }
  return color;
}

}  // namespace verdanta
