#include "standin/render/normal_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "standin/render/bake.h"
#include "standin/render/geometry.h"

namespace standin {
namespace {

using geometry::kPi;

struct Normal {
  double x, y, z;
};

// Every normal of a height field given texel by texel.
template <typename Height>
std::vector<std::vector<Normal>> NormalsOf(const NormalMapSettings& settings, Height height) {
  std::vector<std::vector<Normal>> normals(settings.height);
  NormalRows rows(settings, [&](int y, const uint8_t* rgb) {
    EXPECT_TRUE(normals[y].empty()) << "row " << y << " twice";
    for (int x = 0; x < settings.width; ++x) {
      normals[y].push_back(
          {rgb[3 * x] / 127.5 - 1.0, rgb[3 * x + 1] / 127.5 - 1.0, rgb[3 * x + 2] / 127.5 - 1.0});
    }
  });
  std::vector<float> row(settings.width);
  for (int y = 0; y < settings.height; ++y) {
    for (int x = 0; x < settings.width; ++x) row[x] = static_cast<float>(height(x, y));
    rows.TakeHeights(y, row.data());
  }
  return normals;
}

TEST(NormalRows, FlatHeightsFaceStraightOut) {
  for (int height : {1, 2, 5}) {
    const auto normals = NormalsOf({4, height, 100.0, 10.0}, [](int, int) { return 0.3; });
    for (const auto& row : normals) {
      ASSERT_EQ(row.size(), 4u) << height;
      for (const Normal& n : row) {
        EXPECT_NEAR(n.x, 0.0, 0.005);
        EXPECT_NEAR(n.y, 0.0, 0.005);
        EXPECT_NEAR(n.z, 1.0, 0.005);
      }
    }
  }
}

// Heights rising to the east and to the north (up the map) tilt the normal west and south:
// red and green fall below the middle, as OpenGL's convention has it.
TEST(NormalRows, SlopesTiltAgainstTheRise) {
  const NormalMapSettings settings{64, 32, 100.0, 10.0};
  const auto east = NormalsOf(settings, [](int x, int) { return std::sin(2 * kPi * x / 64); });
  EXPECT_LT(east[16][0].x, -0.03);  // rising through x = 0
  EXPECT_GT(east[16][32].x, 0.03);  // falling through x = 32
  EXPECT_NEAR(east[16][0].y, 0.0, 0.005);
  const auto north = NormalsOf(settings, [](int, int y) { return -0.05 * y; });
  EXPECT_LT(north[16][5].y, -0.03);
  EXPECT_NEAR(north[16][5].x, 0.0, 0.005);
  // A stronger relief tilts further.
  const auto stronger = NormalsOf({64, 32, 100.0, 40.0}, [](int, int y) { return -0.05 * y; });
  EXPECT_LT(stronger[16][5].y, north[16][5].y - 0.1);
}

// A height that is linear in the point of the sphere is smooth everywhere, across the seam and
// over the poles: each normal is that of its exact slope there.
TEST(NormalRows, AcrossTheSeamAndThePolesTheSlopesAreThoseOfTheSphere) {
  const NormalMapSettings settings{48, 24, 100.0, 10.0};
  const double a = 2.0;
  const auto normals = NormalsOf(settings, [&](int x, int y) {
    return a * TexelDirection(x + 0.5, y + 0.5, settings.width, settings.height).z;
  });
  double worst = 0.0;
  for (int y = 0; y < settings.height; ++y) {
    const double polar = kPi * (y + 0.5) / settings.height;
    for (int x = 0; x < settings.width; ++x) {
      const double around = 2 * kPi * ((x + 0.5) / settings.width - 0.5);
      // h = -a sin(polar) cos(around): per object unit east and north.
      const double east = settings.strength * a * std::sin(around) / settings.radius;
      const double north =
          settings.strength * a * std::cos(polar) * std::cos(around) / settings.radius;
      const double length = std::sqrt(east * east + north * north + 1.0);
      worst = std::max({worst, std::fabs(normals[y][x].x + east / length),
                        std::fabs(normals[y][x].y + north / length)});
    }
  }
  EXPECT_LT(worst, 0.02);
}

TEST(NormalRows, HeightsThatAreNoNumbersLieFlat) {
  const auto normals = NormalsOf({3, 3, 100.0, 10.0}, [](int x, int) {
    return x == 1 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
  });
  EXPECT_NEAR(normals[1][0].x, 0.0, 0.005);
  EXPECT_NEAR(normals[1][1].z, 1.0, 0.005);
}

}  // namespace
}  // namespace standin
