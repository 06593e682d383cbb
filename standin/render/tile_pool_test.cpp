/*
 * Tests SplitIntoTiles for coverage and tile size. It tests RunTiles for visiting each tile once,
 * for progress in order and for passing failures on. It also checks that rendering and baking give
 * bitwise identical pixels with one thread or eight.
 */
#include "standin/render/tile_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "standin/render/bake.h"
#include "standin/render/renderer.h"
#include "standin/testing/synthetic_shadings.h"

namespace standin {
namespace {

constexpr int kManyThreads = 8;

TEST(SplitIntoTiles, CoversEveryPixelOnce) {
  struct Size {
    int width, height, tile;
  };
  // An uneven split; an even one; a single pixel smaller than a tile; and a narrow, tall image
  // with 7-row tiles, where 100 = 14 × 7 + 2.
  for (const Size size : {Size{70, 33, 32}, Size{64, 64, 32}, Size{1, 1, 32}, Size{5, 100, 7}}) {
    std::vector<int> covered(static_cast<size_t>(size.width) * size.height, 0);
    for (const Tile& tile : SplitIntoTiles(size.width, size.height, size.tile)) {
      EXPECT_LE(tile.x1 - tile.x0, size.tile);
      EXPECT_LE(tile.y1 - tile.y0, size.tile);
      for (int y = tile.y0; y < tile.y1; ++y) {
        // Counting visits per pixel catches both gaps and overlaps.
        for (int x = tile.x0; x < tile.x1; ++x) ++covered[y * size.width + x];
      }
    }
    EXPECT_EQ(covered, std::vector<int>(covered.size(), 1)) << size.width << " x " << size.height;
  }
}

TEST(RunTiles, EveryTileOnceAndProgressCountsUp) {
  // At 16, a 300 × 200 image gives 19 × 13 = 247 tiles, the last column 12 wide and the last row 8
  // high.
  const std::vector<Tile> tiles = SplitIntoTiles(300, 200, 16);
  std::vector<std::atomic<int>> visits(tiles.size());
  std::atomic<bool> threadIndexInRange{true};
  std::vector<int> reported;
  RunTiles(
      tiles, kManyThreads,
      [&](const Tile& tile, int threadIndex) {
        if (threadIndex < 0 || threadIndex >= kManyThreads) threadIndexInRange = false;
        // work receives a reference into this same vector, so the address gives the tile's index.
        ++visits[&tile - tiles.data()];
      },
      [&](int done, int total) {
        EXPECT_EQ(total, static_cast<int>(tiles.size()));
        // RunTiles serializes progress calls, so a plain vector is enough here.
        reported.push_back(done);
      });
  for (const std::atomic<int>& count : visits) EXPECT_EQ(count, 1);
  EXPECT_TRUE(threadIndexInRange);
  ASSERT_EQ(reported.size(), tiles.size());
  // done must count 1, 2, 3 and so on, with no gaps or repeats.
  for (size_t i = 0; i < reported.size(); ++i) EXPECT_EQ(reported[i], static_cast<int>(i) + 1);
}

TEST(RunTiles, FailureReachesTheCaller) {
  // 64 × 64 = 4096 tiles of 8 pixels a side.
  const std::vector<Tile> tiles = SplitIntoTiles(512, 512, 8);
  for (int threads : {1, kManyThreads}) {
    std::atomic<int> worked{0};
    EXPECT_THROW(RunTiles(tiles, threads,
                          [&](const Tile&, int) {
                            // Thrown by the tenth tile started, on whichever thread starts it.
                            if (++worked == 10) throw std::runtime_error("shader gave up");
                          },
                          {}),
                 std::runtime_error)
        << threads << " threads";
    // Alone, nothing runs after the failing tile; together, others may finish theirs first.
    if (threads == 1) {
      EXPECT_EQ(worked, 10);
    }
  }
}

// Pure functions of the sample: any thread may ask any of them in any order.
double Waves(Vector3 p) {
  // Deterministic and without shared state, so results cannot depend on which thread evaluates it.
  return 0.5 + 0.25 * std::sin(0.21 * p.x) * std::cos(0.17 * p.y + p.z);
}

class WavyColour : public SurfaceShading {
 public:
  Vector3 Sample(const ChannelSample& sample) const override {
    // An identity placement: zero offset and unit axes.
    const Vector3 p = ShaderPosition(sample, Matrix34{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    return {Waves(p), sample.position.x, sample.position.y};
  }
};

bool SameBits(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  // Compares raw bytes, so even a last-bit difference in any pixel fails.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

TEST(Render, SameImageWhateverTheThreadCount) {
  const WavyColour colour;
  const HeightField bump(Waves);
  // The coordinates are permuted so that displacement differs from bump.
  const HeightField displacement([](Vector3 p) { return Waves({p.y, p.z, p.x}); });
  SceneView scene;
  scene.colour = &colour;
  scene.bump = &bump;
  scene.displacement = &displacement;
  RenderSettings settings;
  settings.width = 150;
  settings.height = 110;
  settings.displacement = true;
  settings.threads = 1;
  const Image alone = Render(scene, settings);
  settings.threads = kManyThreads;
  const Image together = Render(scene, settings);
  EXPECT_TRUE(SameBits(alone.pixels, together.pixels));
}

TEST(Bake, SameMapsWhateverTheThreadCount) {
  const WavyColour colour;
  const HeightField height(Waves);
  // Within each pair only the thread count differs, so any difference comes from how the work is
  // split.
  const Image colourAlone = BakeColour(colour, {200, 100, 1});
  const Image colourTogether = BakeColour(colour, {200, 100, kManyThreads});
  EXPECT_TRUE(SameBits(colourAlone.pixels, colourTogether.pixels));
  const GreyImage heightAlone = BakeHeight(height, HeightChannel::kBump, {200, 100, 1});
  const GreyImage heightTogether =
      BakeHeight(height, HeightChannel::kBump, {200, 100, kManyThreads});
  EXPECT_EQ(heightAlone.pixels, heightTogether.pixels);
}

}  // namespace
}  // namespace standin
