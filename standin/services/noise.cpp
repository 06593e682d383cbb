/*
 * Builds one seeded set of lattice tables and per-cell feature points, and derives from them every
 * fractal and typed noise. The constructor shuffles a permutation and derives the gradient tables
 * and feature offsets from it. InitFbm precomputes a Spectrum of frequencies, weights, running
 * sums and normalisers, and installs it only after every value checks finite. Each fractal call
 * follows the same path: Blend turns a possibly fractional octave count into whole octaves plus a
 * share of the next, WeightedSum fetches all those octaves in one lattice call and folds them with
 * a per-octave function, and a normaliser scales the sum. SignedSample maps a type number to a
 * roughly signed value, and Sample clamps, folds or shifts it, then stretches it into [0, 1].
 */
#include "standin/services/noise.h"

#include <cmath>

#include "standin/services/lattice_lanes.h"

namespace standin {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Moves each octave to noise of its own, so octaves at one scale do not coincide and fine
// lattices do not line up with coarse ones at the origin.
constexpr double kOctaveShift[3] = {19.123, 33.717, 47.291};

// Spreads of the typed noises, chosen so that each covers most of [0, 1] before clipping.
constexpr double kTurbulenceSpread = 2.5;
constexpr double kBillowSpread = 2.6;
// Fbm is clamped to [-1, 1], so a warp moves each coordinate by at most 1.5. The warp fields ask
// for 4 octaves, which Blend lowers to the set-up's count when that count is smaller.
constexpr double kWarpStrength = 1.5;
constexpr double kWavyBends = 4.0;
constexpr int32_t kWarpOctaves = 4;
// Number of flat terraces that strata spreads over [0, 1].
constexpr double kStrataLevels = 6.0;

// splitmix64: a full-period sequence, so nearby seeds give unrelated tables.
class SeedSequence {
 public:
  // The cast to uint32_t keeps negative seeds from sign-extending into the 64-bit state, so -1
  // starts at 4294967295.
  explicit SeedSequence(int32_t seed) : state(static_cast<uint32_t>(seed)) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits times 2^-53 give a value in [0, 1) that a double holds exactly.
  double NextUnit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

 private:
  uint64_t state;
};

// Into [0, 1]; NaN becomes 0.
double ClampUnit(double v) {
  return v > 0 ? (v < 1 ? v : 1) : 0;
}

double Square(double v) {
  return v * v;
}

// NaN passes through unchanged because both comparisons are false; Sample's ClampUnit later turns
// it into 0.
double ClampSigned(double v) {
  return v < -1 ? -1 : (v > 1 ? 1 : v);
}

}  // namespace

// `whole` octaves count in full, and octave `whole` counts by `fraction`; the normalisers cover
// that partial weight too.
struct NoiseGenerator::OctaveBlend {
  int32_t whole;
  double fraction;  // of octave `whole`, 0 when there is none
  double meanNormaliser;
  double rmsNormaliser;
};

// Shuffles 0..255 from the last slot down, swapping each slot i with a slot j in [0, i]. The
// feature offsets come from the same sequence after the shuffle, so the seed fixes both.
NoiseGenerator::NoiseGenerator(int32_t seed) {
  SeedSequence sequence(seed);
  for (int32_t i = 0; i < 256; ++i) permutation[i] = static_cast<uint8_t>(i);
  for (int32_t i = 255; i > 0; --i) {
    const int32_t j = static_cast<int32_t>(sequence.Next() % static_cast<uint64_t>(i + 1));
    const uint8_t swapped = permutation[i];
    permutation[i] = permutation[j];
    permutation[j] = swapped;
  }
  // Nested lookups add two values of at most 255 each, so an index reaches at most 510; the second
  // copy lets them skip wrapping.
  for (int32_t i = 0; i < 256; ++i) permutation[256 + i] = permutation[i];
  // Runs over all 512 slots so that gradientLow and gradientHigh match the doubled permutation
  // slot for slot.
  for (int32_t i = 0; i < 512; ++i) {
    gradientLow[i] = permutation[i] & 15;
    gradientHigh[i] = static_cast<uint8_t>(gradientLow[i] << 4);
  }
  // Each cell's feature point lies in [0, 1) on every axis, relative to the cell's corner.
  for (auto& offset : featureOffset) {
    for (double& component : offset) component = sequence.NextUnit();
  }
  InitFbm(20, 2.0, 1.0);
}

// Everything is built in `next`, so an early return leaves spectrum and octaveCount as they were.
// For example, lacunarity 2 and h 1 give weightStep 0.5, weights 1, 0.5, 0.25, weightSum 0, 1,
// 1.5, 1.75 (each sums the octaves before i), and squareWeightSum 0, 1, 1.25, 1.3125.
bool NoiseGenerator::InitFbm(int32_t octaves, double lacunarity, double h) {
  const int32_t count = octaves < 1 ? 1 : (octaves > kMaxOctaves ? kMaxOctaves : octaves);
  Spectrum next{};
  const double weightStep = std::pow(lacunarity, -h);
  next.frequency[0] = 1.0;
  for (int32_t axis = 0; axis < 3; ++axis) {
    // Shifts are filled for every slot, including those past the count, because the lattice code
    // reads whole groups of four. Octave 0 gets shift 0 and frequency 1, so it is the point
    // itself.
    for (int32_t i = 0; i < kOctaveSlots; ++i) next.octaveShift[axis][i] = i * kOctaveShift[axis];
  }
  next.weight[0] = 1.0;
  next.weightSum[0] = 0.0;
  next.squareWeightSum[0] = 0.0;
  for (int32_t i = 0; i < count; ++i) {
    next.frequency[i + 1] = next.frequency[i] * lacunarity;
    next.weight[i + 1] = next.weight[i] * weightStep;
    next.weightSum[i + 1] = next.weightSum[i] + next.weight[i];
    next.squareWeightSum[i + 1] = next.squareWeightSum[i] + Square(next.weight[i]);
  }
  for (int32_t i = 0; i <= count; ++i) {
    // A negative lacunarity with a fractional h makes pow return NaN, which the `>= 0.0` test
    // rejects. Overflow, as with lacunarity 1e300 or h -1e4, is caught by the isfinite tests.
    if (!std::isfinite(next.frequency[i]) || !(next.weight[i] >= 0.0) ||
        !std::isfinite(next.weight[i]) || !std::isfinite(next.weightSum[i]) ||
        !std::isfinite(next.squareWeightSum[i])) {
      return false;
    }
  }
  if (!(next.squareWeightSum[count] > 0.0)) return false;
  // Index 0 is skipped because zero octaves have zero sums; Blend never asks for fewer than one
  // octave.
  for (int32_t i = 1; i <= count; ++i) {
    next.meanNormaliser[i] = 1.0 / next.weightSum[i];
    next.rmsNormaliser[i] = 1.0 / std::sqrt(next.squareWeightSum[i]);
  }
  octaveCount = count;
  spectrum = next;
  return true;
}

double NoiseGenerator::Gradient3(const Vector3& p) const {
  return lattice::PointNoise({permutation, gradientHigh, gradientLow}, p);
}

// The output must hold `count` rounded up to four, and kOctaveSlots leaves room for 64 whole
// octaves plus a partial one.
void NoiseGenerator::OctaveNoise(const Vector3& p, int32_t count, double* noise) const {
  const auto& shift = spectrum.octaveShift;
  lattice::OctaveNoise({{permutation, gradientHigh, gradientLow},
                        spectrum.frequency,
                        {shift[0], shift[1], shift[2]}},
                       p, count, noise);
}

// NaN fails `>= 1.0` and becomes 1, and infinity is lowered to octaveCount with fraction 0. With
// lacunarity 2 and h 1, an input of 3.5 gives whole 3 and partial 0.5 × 0.125, so the mean
// normaliser is 1 / 1.8125. As the fraction nears 1, the normalisers approach the precomputed ones
// for 4.
NoiseGenerator::OctaveBlend NoiseGenerator::Blend(double octaves) const {
  if (!(octaves >= 1.0)) octaves = 1.0;
  if (octaves > octaveCount) octaves = octaveCount;
  OctaveBlend blend;
  blend.whole = static_cast<int32_t>(octaves);
  blend.fraction = octaves - blend.whole;
  if (blend.fraction > 0) {
    const double partial = blend.fraction * spectrum.weight[blend.whole];
    blend.meanNormaliser = 1.0 / (spectrum.weightSum[blend.whole] + partial);
    blend.rmsNormaliser = 1.0 / std::sqrt(spectrum.squareWeightSum[blend.whole] + Square(partial));
  } else {
    blend.meanNormaliser = spectrum.meanNormaliser[blend.whole];
    blend.rmsNormaliser = spectrum.rmsNormaliser[blend.whole];
  }
  return blend;
}

template <typename OctaveFunction>
double NoiseGenerator::WeightedSum(const Vector3& p, const OctaveBlend& blend,
                                   OctaveFunction octave) const {
  double noise[kOctaveSlots];
  // The partial octave is fetched only when it has weight, so noise[whole] is valid wherever it is
  // read.
  OctaveNoise(p, blend.whole + (blend.fraction > 0), noise);
  double sum = 0.0;
  // Octaves are passed in increasing order, which the feedback state in Ridged depends on.
  for (int32_t i = 0; i < blend.whole; ++i) sum += spectrum.weight[i] * octave(noise[i], i);
  if (blend.fraction > 0) {
    const int32_t i = blend.whole;
    sum += blend.fraction * spectrum.weight[i] * octave(noise[i], i);
  }
  return sum;
}

template <typename OctaveFunction>
double NoiseGenerator::WeightedMean(const Vector3& p, double octaves, OctaveFunction octave) const {
  const OctaveBlend blend = Blend(octaves);
  return WeightedSum(p, blend, octave) * blend.meanNormaliser;
}

double NoiseGenerator::Fbm(const Vector3& p, double octaves) const {
  // Octaves at different scales are nearly independent, so dividing by the root of the
  // summed squared weights keeps the spread of a single octave.
  const OctaveBlend blend = Blend(octaves);
  return ClampSigned(WeightedSum(p, blend, [](double noise, int32_t) { return noise; }) *
                     blend.rmsNormaliser);
}

double NoiseGenerator::Turbulence(const Vector3& p, double octaves) const {
  // Each |noise| lies in [0, 1], so the weighted mean stays in [0, 1].
  return WeightedMean(p, octaves, [](double noise, int32_t) { return std::fabs(noise); });
}

double NoiseGenerator::Ridged(const Vector3& p, double octaves, double offset, double gain) const {
  // Scaling by the highest possible signal keeps every octave's peak at 1 for any offset.
  const double peak = std::fmax(Square(offset), Square(1.0 - offset));
  // A NaN or infinite offset makes peak fail `> 0` or gives 1/inf, so toUnit is 0. The signal then
  // comes out as 0 or NaN, and ClampUnit maps both to 0. With offset 0.5, peak is 0.25, so noise 0
  // and noise ±1 both give signal 1.
  const double toUnit = peak > 0 ? 1.0 / peak : 0.0;
  // By value, so that the previous signal stays in a register.
  return WeightedMean(p, octaves, [=, previous = 0.0](double noise, int32_t i) mutable {
    // Octave 0 has no previous signal and keeps full weight. A later octave is damped where the
    // octave before it was low, and the factor is clamped to [0, 1].
    const double feedback = i == 0 ? 1.0 : ClampUnit(previous * gain);
    const double signal = Square(offset - std::fabs(noise)) * toUnit;
    previous = signal;
    return ClampUnit(signal) * feedback;
  });
}

double NoiseGenerator::CellDistance(const Vector3& p, bool edges) const {
  double x = p.x, y = p.y, z = p.z;
  // Returns 0 for a point that is not finite.
  if (!lattice::IntoRange(&x, &y, &z)) return 0.0;
  const int32_t xi = lattice::FloorToInt(x), yi = lattice::FloorToInt(y),
                zi = lattice::FloorToInt(z);
  double nearest = 1e9, second = 1e9;
  for (int32_t dx = -1; dx <= 1; ++dx) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dz = -1; dz <= 1; ++dz) {
        // The casts to uint32_t make negative cells wrap, so cell -1 hashes as 255. Positions use
        // the unwrapped xi + dx, so distances stay continuous across the period.
        const uint32_t cx = static_cast<uint32_t>(xi + dx) & 255u;
        const uint32_t cy = static_cast<uint32_t>(yi + dy) & 255u;
        const uint32_t cz = static_cast<uint32_t>(zi + dz) & 255u;
        const double* feature = featureOffset[permutation[permutation[permutation[cx] + cy] + cz]];
        const double distance = Square(xi + dx + feature[0] - x) +
                                Square(yi + dy + feature[1] - y) + Square(zi + dz + feature[2] - z);
        if (distance < nearest) {
          second = nearest;
          nearest = distance;
        } else if (distance < second) {
          second = distance;
        }
      }
    }
  }
  // The nearest point is at most sqrt(3) away, so `2 * d - 1` can pass 1; Sample clamps it. In
  // edge mode the value is 0 on the border between two cells.
  return edges ? std::sqrt(second) - std::sqrt(nearest) : std::sqrt(nearest);
}

double NoiseGenerator::SignedSample(int32_t type, const Vector3& p, double octaves,
                                    bool turbulence) const {
  const auto fractal = [&](const Vector3& q) {
    // A turbulence mean of 0 maps to -1 and a mean of 0.4 maps to 1. Larger means exceed 1 and are
    // clipped in Sample.
    return turbulence ? 2.0 * kTurbulenceSpread * Turbulence(q, octaves) - 1.0 : Fbm(q, octaves);
  };
  switch (type) {
    case NOISE_TYPE_GRADIENT:
      return Gradient3(p);
    case NOISE_TYPE_CELLS:
      return 2.0 * CellDistance(p, false) - 1.0;
    case NOISE_TYPE_CELL_EDGES:
      return 2.0 * CellDistance(p, true) - 1.0;
    case NOISE_TYPE_WAVY:
      // Sine bands along y, bent by up to 4 radians by the clamped fractal.
      return std::sin(kTwoPi * p.y + kWavyBends * fractal(p));
    case NOISE_TYPE_RIDGED:
      return 2.0 * Ridged(p, octaves, 1.0, 2.0) - 1.0;
    case NOISE_TYPE_WARPED:
      // Three fields at separate offsets give each axis its own displacement before the fractal is
      // read.
      return fractal({p.x + kWarpStrength * Fbm({p.x + 5.2, p.y + 1.3, p.z}, kWarpOctaves),
                      p.y + kWarpStrength * Fbm({p.x, p.y + 9.2, p.z + 2.8}, kWarpOctaves),
                      p.z + kWarpStrength * Fbm({p.x + 3.7, p.y, p.z + 7.1}, kWarpOctaves)});
    case NOISE_TYPE_TURBULENCE:
      return 2.0 * kTurbulenceSpread * Turbulence(p, octaves) - 1.0;
    case NOISE_TYPE_BILLOW:
      // Broad signed banks from the first octave, puffs from the absolute finer ones.
      return kBillowSpread * WeightedMean(p, octaves, [](double noise, int32_t i) {
               return i == 0 ? noise : 2.0 * std::fabs(noise) - 0.5;
             });
    case NOISE_TYPE_STRATA: {
      // Level runs over [0, 6]. A NaN fractal passes ClampSigned and yields NaN here, which Sample
      // turns into 0.
      const double level = (0.5 + 0.5 * ClampSigned(fractal(p))) * kStrataLevels;
      const double step = std::floor(level);
      const double rise = level - step;
      // Inside each step the rise is eased by 3r² - 2r³, flat at both ends. Level 2.5 gives step 2
      // and eased rise 0.5, so the result is 2 × 2.5 / 6 - 1 ≈ -0.167. Level 6 gives exactly 1.
      return 2.0 * (step + Square(rise) * (3.0 - 2.0 * rise)) / kStrataLevels - 1.0;
    }
    default:
      return fractal(p);
  }
}

double NoiseGenerator::Sample(int32_t type, const Vector3& p, double octaves, bool absolute,
                              bool turbulence, double low, double high) const {
  const double signedValue = ClampSigned(SignedSample(type, p, octaves, turbulence));
  const double value = absolute ? std::fabs(signedValue) : 0.5 + 0.5 * signedValue;
  // With low 0.25 and high 0.25, bottom is 0.25 and top is 0.75, so a value of 0.6 maps to 0.35 /
  // 0.5 = 0.7.
  const double bottom = low, top = 1.0 - high;
  // With low 0.7 and high 0.5, top 0.5 is not above bottom 0.7, so the value steps at 0.6. A NaN
  // low also lands here, and since any comparison with NaN is false, the result is 0.
  if (!(top > bottom)) return value > 0.5 * (bottom + top) ? 1.0 : 0.0;
  return ClampUnit((value - bottom) / (top - bottom));
}

}  // namespace standin
