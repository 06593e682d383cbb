/*
 * Renders small images with synthetic shadings and checks pixels. Misses are black, lit colour
 * follows the ambient-plus-diffuse rule, and samples carry the right hit and texture position.
 * Bump tilts the lighting, channel views show heights unlit, displacement shrinks the silhouette,
 * rows stream in order and bad settings are refused.
 */
#include "standin/render/renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "standin/testing/synthetic_shadings.h"

namespace standin {
namespace {
using namespace geometry;

// The ambient share that lights what faces away from the light.
constexpr double kAmbient = 0.05;

// One thread and a square image of `size` pixels; every other setting keeps its default.
RenderSettings Small(int size = 24) {
  RenderSettings settings;
  settings.width = size;
  settings.height = size;
  settings.threads = 1;
  return settings;
}

bool IsBlack(Vector3 c) {
  return c.x == 0 && c.y == 0 && c.z == 0;
}

TEST(Render, BlackAroundLitInside) {
  const RecordingShading colour({0.2, 0.4, 0.6});
  SceneView scene;
  scene.colour = &colour;
  RenderSettings settings = Small();
  settings.lightDirection = {0, 0, -5};  // from the camera
  const Image image = Render(scene, settings);
  ASSERT_EQ(image.width, 24);
  ASSERT_EQ(image.height, 24);
  EXPECT_TRUE(IsBlack(image.At(0, 0)));
  // The corner and the middle of the right edge miss the sphere.
  EXPECT_TRUE(IsBlack(image.At(23, 12)));
  // Seen almost head-on, the middle is lit nearly fully.
  const Vector3 middle = image.At(12, 12);
  // The tolerance is 1% of each channel, since the centre pixel is only near head-on.
  EXPECT_NEAR(middle.x, 0.2, 0.002);
  EXPECT_NEAR(middle.y, 0.4, 0.004);
  EXPECT_NEAR(middle.z, 0.6, 0.006);
}

TEST(Render, SamplesCarryTheHitAndItsTexturePosition) {
  const RecordingShading colour;
  Sphere sphere;
  // A translation and swapped axes make object and world space differ, so every check below has to
  // go through the inverse.
  sphere.objectMatrix = {{5, -3, 0}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
  // This value is only compared against the hit's object.
  sphere.node = reinterpret_cast<HostNode*>(0x51);
  const Matrix34 inverse = *Inverse(sphere.objectMatrix);
  SceneView scene;
  scene.sphere = sphere;
  scene.colour = &colour;
  Render(scene, Small(16));
  ASSERT_FALSE(colour.Records().empty());
  for (const RecordingShading::Record& asked : colour.Records()) {
    EXPECT_EQ(asked.sample.flags, ChannelSampleFlags(MATERIAL_CHANNEL_COLOR));
    ASSERT_TRUE(asked.hasHit);
    EXPECT_EQ(asked.hit.hitObject, sphere.node);
    const Vector3 objectPoint = TransformPoint(inverse, asked.hit.hitPoint);
    // Each hit, taken back into object space, must lie on the sphere of default radius.
    EXPECT_NEAR(Length(objectPoint), kDefaultSphereRadius, 1e-9);
    const Vector3 uv = SphericalUv(objectPoint);
    EXPECT_NEAR(asked.sample.position.x, uv.x, 1e-12);
    EXPECT_NEAR(asked.sample.position.y, uv.y, 1e-12);
    EXPECT_EQ(asked.sample.position.z, 0.0);
    EXPECT_NEAR(Length(asked.hit.normal), 1.0, 1e-12);
    EXPECT_NEAR(Dot(asked.hit.normal, Normalize(TransformVector(sphere.objectMatrix, objectPoint))),
                1.0, 1e-12);
    EXPECT_NEAR(Length(asked.hit.rayDirection), 1.0, 1e-12);
    EXPECT_LT(Dot(asked.hit.rayDirection, asked.hit.normal), 0.0) << "the ray meets the front";
  }
}

TEST(Render, LightFromTheSideLeavesTheOtherHalfInAmbient) {
  const RecordingShading colour({0.8, 0.6, 0.4});
  SceneView scene;
  scene.colour = &colour;
  RenderSettings settings = Small(32);
  settings.lightDirection = {1, 0, 0};
  const Image image = Render(scene, settings);
  const Vector3 darkSide = image.At(10, 16);
  // Pixel 10 of 32 lies on the half turned away from the +x light, so only ambient remains: 0.05 ×
  // 0.8 = 0.04 and 0.05 × 0.4 = 0.02.
  EXPECT_NEAR(darkSide.x, kAmbient * 0.8, 1e-12);
  EXPECT_NEAR(darkSide.z, kAmbient * 0.4, 1e-12);
  EXPECT_GT(image.At(22, 16).x, 0.3);
  // Towards the lit limb the light meets the surface more squarely.
  EXPECT_GT(image.At(24, 16).x, image.At(18, 16).x);
}

TEST(Render, WithoutAColourShaderTheSurfaceIsWhite) {
  SceneView scene;
  RenderSettings settings = Small();
  settings.lightDirection = {-1, 0, 0};
  // With the light from -x, pixel 16 of 24 is on the shaded side, so the white surface keeps
  // ambient 0.05 in every channel.
  const Vector3 shadow = Render(scene, settings).At(16, 12);
  EXPECT_NEAR(shadow.x, kAmbient, 1e-12);
  EXPECT_EQ(shadow.x, shadow.y);
  EXPECT_EQ(shadow.y, shadow.z);
}

TEST(Render, BumpLeansTheLightAcrossTheSlope) {
  // Ground rising to +x leans the normal to -x: lit from -x it is brighter, from +x darker.
  const HeightField rising([](Vector3 p) { return 0.05 * p.x; });
  struct Case {
    double lightX;
    bool brighter;
  };
  for (const Case c : {Case{-1, true}, Case{1, false}}) {
    SceneView flat;
    SceneView bumped;
    bumped.bump = &rising;
    RenderSettings settings = Small(25);
    // The light comes partly from the camera's side, so the middle is lit in both cases and the
    // bump can move its value either way.
    settings.lightDirection = {c.lightX, 0, -1};
    const double plain = Render(flat, settings).At(12, 12).x;
    const double relief = Render(bumped, settings).At(12, 12).x;
    EXPECT_EQ(relief > plain, c.brighter) << "light x " << c.lightX;
    // The change must exceed 0.05, so a token tilt does not pass.
    EXPECT_GT(std::abs(relief - plain), 0.05);
  }
}

TEST(Render, ChannelViewsShowHeightsUnlit) {
  const HeightField bump([](Vector3 p) { return 0.3 + 0.001 * p.x; });
  const HeightField displacement([](Vector3) { return 0.7; });
  SceneView scene;
  scene.bump = &bump;
  scene.displacement = &displacement;
  RenderSettings settings = Small(25);
  // A side light would change a lit pixel, but the height views must ignore it.
  settings.lightDirection = {1, 0, 0};
  struct Case {
    ChannelView view;
    double middle;
  };
  for (const Case c : {Case{ChannelView::kBump, 0.3}, Case{ChannelView::kDisplacement, 0.7}}) {
    settings.view = c.view;
    const Image image = Render(scene, settings);
    EXPECT_NEAR(image.At(12, 12).x, c.middle, 1e-12);
    // An unlit height is grey, so red must equal blue.
    EXPECT_EQ(image.At(12, 12).x, image.At(12, 12).z);
    EXPECT_TRUE(IsBlack(image.At(0, 0)));
  }
}

TEST(Render, ChannelViewWithoutItsShaderIsBlack) {
  SceneView scene;
  RenderSettings settings = Small();
  for (ChannelView view : {ChannelView::kBump, ChannelView::kDisplacement}) {
    settings.view = view;
    // A missing shader gives height 0, so even the sphere's middle is black.
    EXPECT_TRUE(IsBlack(Render(scene, settings).At(12, 12)));
  }
}

TEST(Render, SunkenDisplacementShrinksThePlanet) {
  const HeightField sunken([](Vector3) { return -1.0; });
  SceneView scene;
  scene.displacement = &sunken;
  RenderSettings settings = Small(100);
  const auto coveredAcross = [&](bool displaced) {
    settings.displacement = displaced;
    const Image image = Render(scene, settings);
    int covered = 0;
    // The non-black pixels along the middle row give the sphere's width there.
    for (int x = 0; x < image.width; ++x) covered += !IsBlack(image.At(x, 50));
    return covered;
  };
  settings.displacementAmount = 30.0;
  const int whole = coveredAcross(false);
  const int shrunk = coveredAcross(true);
  // Height -1 times 30 units sinks the surface, and the test expects 0.7 of the plain width,
  // within 3 pixels.
  EXPECT_NEAR(shrunk, whole * 0.7, 3.0);
}

// Rows reach the writer while later ones are still to be rendered, so memory does not grow
// with the image.
TEST(RenderRows, RowsArriveInOrderWhileTheRestAreStillRendering) {
  class Counting : public SurfaceShading {
   public:
    Vector3 Sample(const ChannelSample&) const override {
      ++samples;
      return {1, 1, 1};
    }
    // This is atomic because both render threads sample at once.
    mutable std::atomic<size_t> samples{0};
  } colour;
  SceneView scene;
  scene.colour = &colour;
  RenderSettings settings = Small(400);
  settings.threads = 2;
  int next = 0;
  size_t samplesAtFirstRow = 0;
  RenderRows(scene, settings, [&](int y, const Vector3* row) {
    EXPECT_EQ(y, next++);
    if (y == 0) samplesAtFirstRow = colour.samples;
    // The leftmost pixel of every row misses the sphere.
    EXPECT_TRUE(IsBlack(row[0]));
  });
  EXPECT_EQ(next, 400);
  // With rows streamed, fewer than a quarter of the samples of the 400 × 400 image exist when row
  // 0 arrives.
  EXPECT_LT(samplesAtFirstRow, colour.samples / 4);
}

TEST(Render, RefusesAnEmptyImageOrNoLight) {
  SceneView scene;
  RenderSettings settings = Small();
  settings.width = 0;
  EXPECT_THROW(Render(scene, settings), std::invalid_argument);
  // Each case starts from fresh settings, so only one value is wrong at a time.
  settings = Small();
  settings.height = -3;
  EXPECT_THROW(Render(scene, settings), std::invalid_argument);
  settings = Small();
  settings.lightDirection = {0, 0, 0};
  EXPECT_THROW(Render(scene, settings), std::invalid_argument);
}

}  // namespace
}  // namespace standin
