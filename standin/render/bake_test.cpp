/*
 * Checks the bake against its contract using stub shadings. TexturePosition and ObjectPoint echo
 * back where a texel sampled, and RecordingShading logs every sample it is asked for. The tests
 * cover TexelDirection against SphericalUv, the head-on hit handed to the colour shader, seam and
 * pole continuity on the sphere, and texel centres on the texture plane. They also check which
 * channel a height bake asks for and how many sub-samples it takes, that bands match the whole map
 * bit for bit, and which settings are rejected. Every bake runs on one thread except in the band
 * test, which uses three.
 */
#include "standin/render/bake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "standin/render/geometry.h"
#include "standin/testing/synthetic_shadings.h"

namespace standin {
namespace {
using namespace geometry;

// Colour = the texture position asked, so the map shows where each texel sampled.
class TexturePosition : public SurfaceShading {
 public:
  // On the sphere this is SphericalUv of the texel's direction; on the plane it is the texel
  // centre with z = 0.
  Vector3 Sample(const ChannelSample& sample) const override { return sample.position; }
};

// Colour = the sample's point in the sphere's object space, which the bake hands as a hit.
class ObjectPoint : public SurfaceShading {
 public:
  explicit ObjectPoint(const Matrix34& objectMatrix) : objectMatrix_(objectMatrix) {}
  Vector3 Sample(const ChannelSample& sample) const override {
    // The seam and pole test expects these points on a radius-30 sphere about the origin, with +y
    // at the v = 0 pole.
    return ShaderPosition(sample, objectMatrix_);
  }

 private:
  Matrix34 objectMatrix_;
};

BakeSettings TexturePlane(int width, int height) {
  // Aggregate order gives width, height and one thread; the sphere keeps its default.
  BakeSettings settings{width, height, 1};
  settings.surface = BakeSurface::kTexturePlane;
  return settings;
}

// Rotated a quarter turn about y, scaled by 2 and moved.
Sphere PlacedSphere(HostNode* node) {
  Sphere sphere;
  sphere.objectMatrix = {{5, -3, 40}, {0, 0, -2}, {0, 2, 0}, {2, 0, 0}};
  sphere.radius = 30.0;
  sphere.node = node;
  return sphere;
}

void ExpectNear(Vector3 actual, Vector3 expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TexelDirection, LongitudeAndLatitudeOfTheRendersUvMapping) {
  // The texel centre's (u, v) is what the renderer's mapping gives the direction.
  for (const double x : {0.5, 3.5, 7.5}) {
    for (const double y : {0.5, 2.0, 3.5}) {
      const Vector3 d = TexelDirection(x, y, 8, 4);
      EXPECT_NEAR(Length(d), 1.0, 1e-12);
      ExpectNear(SphericalUv(d), {x / 8, y / 4, 0.0}, 1e-12);
    }
  }
  ExpectNear(TexelDirection(4, 2, 8, 4), {0, 0, -1}, 1e-12);  // facing the camera
  ExpectNear(TexelDirection(3, 0, 8, 4), {0, 1, 0}, 1e-12);   // the v = 0 pole
}

TEST(BakeColour, OnTheSphereEachTexelIsAHeadOnHitAtItsLongitudeAndLatitude) {
  int node = 0;
  BakeSettings settings{6, 4, 1};
  // The address of a local int gives a distinct node, which the test only compares with the hit's
  // hitObject.
  settings.sphere = PlacedSphere(reinterpret_cast<HostNode*>(&node));
  const RecordingShading colour;
  BakeColour(colour, settings);
  // 6 x 4 texels with one colour sample each make 24 records.
  ASSERT_EQ(colour.Records().size(), 24u);
  for (const RecordingShading::Record& asked : colour.Records()) {
    ASSERT_TRUE(asked.hasHit);
    EXPECT_EQ(asked.sample.flags, ChannelSampleFlags(MATERIAL_CHANNEL_COLOR));
    EXPECT_EQ(asked.hit.hitObject, settings.sphere.node);
    // The texel's direction, found back from the texture position the sample carries.
    const double x = asked.sample.position.x * 6, y = asked.sample.position.y * 4;
    EXPECT_NEAR(x - std::floor(x), 0.5, 1e-9);
    EXPECT_NEAR(y - std::floor(y), 0.5, 1e-9);
    const Vector3 direction = TexelDirection(x, y, 6, 4);
    // The hit point is the object matrix applied to 30 times the direction, 30 being the radius
    // PlacedSphere sets.
    ExpectNear(asked.hit.hitPoint, TransformPoint(settings.sphere.objectMatrix, 30.0 * direction),
               1e-9);
    const Vector3 worldNormal = Normalize(TransformVector(settings.sphere.objectMatrix, direction));
    ExpectNear(asked.hit.normal, worldNormal, 1e-9);
    // Head-on means the ray runs straight against the world normal.
    ExpectNear(asked.hit.rayDirection, -worldNormal, 1e-9);
  }
}

// On the sphere the left and right columns are neighbours, and a pole's row closes in on it.
TEST(BakeColour, OnTheSphereTheSeamMatchesAndThePoleRowsConverge) {
  BakeSettings settings{64, 32, 1};
  settings.sphere = PlacedSphere(nullptr);
  const ObjectPoint point(settings.sphere.objectMatrix);
  const Image map = BakeColour(point, settings);
  double seam = 0.0, neighbours = 0.0;
  for (int y = 0; y < 32; ++y) {
    seam += Length(map.At(0, y) - map.At(63, y));
    neighbours += Length(map.At(0, y) - map.At(1, y));
  }
  // Summed over all 32 rows, the jump across the seam from column 63 to column 0 matches the step
  // from column 0 to column 1, within a relative 1e-9.
  EXPECT_NEAR(seam, neighbours, 1e-9 * neighbours);
  // Row 0 lies within half a texel's angle of the pole: 30 * sin(pi / 64) around it.
  for (int x = 0; x < 64; ++x) {
    // Row 0's centre lies 0.5 * pi / 32 = pi / 64 from the pole, so its point is within the chord
    // 2 * 30 * sin(pi / 128) of (0, 30, 0).
    EXPECT_LE(Length(map.At(x, 0) - Vector3{0, 30, 0}), 30 * 2 * std::sin(kPi / 128) + 1e-9);
    EXPECT_LE(Length(map.At(x, 31) - Vector3{0, -30, 0}), 30 * 2 * std::sin(kPi / 128) + 1e-9);
  }
  // The texture plane meets neither.
  const Image plane = BakeColour(TexturePosition(), TexturePlane(64, 32));
  // On the plane, column 0 has u = 0.5/64 and column 63 has u = 63.5/64, about 0.98 apart, so no
  // seam joins them.
  EXPECT_GT(Length(plane.At(0, 0) - plane.At(63, 0)), 0.9);
}

TEST(BakeColour, OnTheTexturePlaneSamplesTexelCentresWithoutAHit) {
  struct Size {
    int width, height;
  };
  // Odd and even sizes, down to a single texel.
  for (const Size size : {Size{1, 1}, Size{4, 2}, Size{3, 5}, Size{130, 70}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    const Image map = BakeColour(TexturePosition(), TexturePlane(size.width, size.height));
    ASSERT_EQ(map.width, size.width);
    ASSERT_EQ(map.height, size.height);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        EXPECT_DOUBLE_EQ(map.At(x, y).x, (x + 0.5) / size.width);
        EXPECT_DOUBLE_EQ(map.At(x, y).y, (y + 0.5) / size.height);
        EXPECT_EQ(map.At(x, y).z, 0.0);
      }
    }
  }
  const RecordingShading colour;
  BakeColour(colour, TexturePlane(3, 2));
  // The plane never hands the shader a hit.
  for (const RecordingShading::Record& asked : colour.Records()) EXPECT_FALSE(asked.hasHit);
}

TEST(BakeHeight, AsksTheChosenChannelAsTheRendererDoes) {
  struct Case {
    HeightChannel channel;
    BakeSurface surface;
    size_t samplesPerTexel;  // on the sphere the bump channel's four sub-samples
  };
  for (const Case c : {Case{HeightChannel::kBump, BakeSurface::kSphere, 4},
                       Case{HeightChannel::kDisplacement, BakeSurface::kSphere, 1},
                       Case{HeightChannel::kBump, BakeSurface::kTexturePlane, 1},
                       Case{HeightChannel::kDisplacement, BakeSurface::kTexturePlane, 1}}) {
    BakeSettings settings{5, 3, 1};
    settings.surface = c.surface;
    const RecordingShading height({0.25, 0.25, 0.25});
    const GreyImage map = BakeHeight(height, c.channel, settings);
    // 5 x 3 = 15 texels: a bump bake on the sphere asks 60 samples, and the other cases ask 15.
    ASSERT_EQ(height.Records().size(), 15 * c.samplesPerTexel);
    for (size_t i = 0; i < height.Records().size(); ++i) {
      const RecordingShading::Record& asked = height.Records()[i];
      EXPECT_EQ(SampleChannel(asked.sample), static_cast<int32_t>(c.channel));
      // The sub-sample index cycles 0 to 3 within each texel in the bump case; with one sample per
      // texel it is always 0.
      EXPECT_EQ(SampleBumpDirection(asked.sample), static_cast<int32_t>(i % c.samplesPerTexel));
      EXPECT_EQ(asked.hasHit, c.surface == BakeSurface::kSphere);
    }
    // Every sample answers 0.25, so a single sample and a mean of four both give 0.25 at the last
    // texel.
    EXPECT_EQ(map.At(4, 2), 0.25);
  }
}

TEST(BakeHeight, BumpOnTheSphereIsTheMeanOfItsFourSubSamples) {
  // Heights of the object x coordinate: the four sub-samples look +1, -1 along x and y.
  const HeightField east([](Vector3 p) { return p.x * p.x; });
  BakeSettings settings{8, 4, 1};
  const GreyImage bump = BakeHeight(east, HeightChannel::kBump, settings);
  const GreyImage exact = BakeHeight(east, HeightChannel::kDisplacement, settings);
  // The mean of (x+1)^2, (x-1)^2 and x^2 twice is x^2 + 0.5, hence the offset from the
  // displacement's exact x^2.
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(bump.At(x, 1), exact.At(x, 1) + 0.5, 1e-9);
}

TEST(BakeRows, ABandHoldsExactlyTheRowsOfTheWholeMap) {
  const HeightField waves(
      [](Vector3 p) { return std::sin(0.3 * p.x) * std::cos(0.2 * p.y + p.z); });
  const TexturePosition colour;
  // Three threads bake the whole 9 x 11 map; the band then rebakes rows 4 to 8 and must match it.
  BakeSettings whole{9, 11, 3};
  std::vector<std::vector<double>> wholeRows;
  BakeRows({&colour, &waves, HeightChannel::kDisplacement}, whole, [&](const BakedRow& row) {
    EXPECT_EQ(row.y, static_cast<int>(wholeRows.size()));
    wholeRows.emplace_back(row.heights, row.heights + 9);
  });
  ASSERT_EQ(wholeRows.size(), 11u);
  BakeSettings band = whole;
  band.firstRow = 4;
  band.rowCount = 5;
  int next = 4;
  BakeRows({&colour, &waves, HeightChannel::kDisplacement}, band, [&](const BakedRow& row) {
    EXPECT_EQ(row.y, next++);
    // Exact vector equality: the band's heights are bit for bit those of the whole map.
    EXPECT_EQ(std::vector<double>(row.heights, row.heights + 9), wholeRows[row.y]);
    // The colour shader returns the texture position, so its v is SphericalUv of that row's texel
    // direction.
    EXPECT_DOUBLE_EQ(row.colour[0].y, SphericalUv(TexelDirection(0.5, row.y + 0.5, 9, 11)).y);
  });
  // Rows 4 through 8 arrived, five in all.
  EXPECT_EQ(next, 9);
}

TEST(Bake, RefusesAnEmptyMapOrABandOutsideIt) {
  // Width 0, then height -1.
  EXPECT_THROW(BakeColour(TexturePosition(), {0, 4, 1}), std::invalid_argument);
  EXPECT_THROW(BakeHeight(TexturePosition(), HeightChannel::kBump, {4, -1, 1}),
               std::invalid_argument);
  for (const auto& [first, count] :
       {std::pair{-1, 2}, std::pair{3, 2}, std::pair{0, 0}, std::pair{4, -1}}) {
    BakeSettings settings{4, 4, 1};
    settings.firstRow = first;
    settings.rowCount = count;
    EXPECT_THROW(BakeColour(TexturePosition(), settings), std::invalid_argument)
        << first << " + " << count;
  }
}

}  // namespace
}  // namespace standin
