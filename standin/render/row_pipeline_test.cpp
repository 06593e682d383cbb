/*
 * Tests RunRows for row order, the bound on blocks held, overlapping makers and failures from
 * either side. It then checks that rendering and baking give bitwise identical pixels with one
 * thread or eight. Makers record into atomics because they run on many threads. The taker and
 * progress callbacks write plain vectors because they run only on the calling thread.
 */
#include "standin/render/row_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "standin/render/bake.h"
#include "standin/render/renderer.h"
#include "standin/testing/synthetic_shadings.h"

namespace standin {
namespace {

constexpr int kManyThreads = 8;

TEST(RunRows, EveryRowOnceInOrderWithFewBlocksHeld) {
  // One row a block; three rows, which leave a one-row last block (100 = 33 × 3 + 1); and 64,
  // which gives blocks of 64 and 36 rows.
  for (const int rowsPerBlock : {1, 3, 64}) {
    std::vector<int> made(100, 0);
    std::atomic<int> held{0}, mostHeld{0};
    std::atomic<bool> threadIndexInRange{true};
    std::vector<int> taken, reported;
    RunRows(
        20, 100, rowsPerBlock, kManyThreads,
        [&](const RowBlock& block, int threadIndex) {
          if (threadIndex < 0 || threadIndex >= kManyThreads) threadIndexInRange = false;
          for (int y = block.y0; y < block.y1; ++y) ++made[y - 20];
          // held counts blocks made but not yet taken, so its peak measures how far makers got
          // ahead.
          const int now = ++held;
          // Raises mostHeld to now unless another thread already stored a larger value.
          // compare_exchange_weak reloads most on failure and may fail spuriously, hence the loop.
          for (int most = mostHeld; now > most && !mostHeld.compare_exchange_weak(most, now);) {
          }
        },
        [&](const RowBlock& block) {
          // The taker runs only on the calling thread, so taken needs no lock.
          for (int y = block.y0; y < block.y1; ++y) taken.push_back(y);
          --held;
        },
        [&](int done, int total) {
          EXPECT_EQ(total, 100);
          reported.push_back(done);
        });
    EXPECT_EQ(made, std::vector<int>(100, 1));
    ASSERT_EQ(taken.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(taken[i], 20 + i);
    EXPECT_TRUE(threadIndexInRange);
    // RowSlots(8) is 17.
    EXPECT_LE(mostHeld, RowSlots(kManyThreads));
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 100);
    // Progress must end at the full count and never go down.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  }
}

// Makers that wait a moment overlap: the blocks are made side by side, not one after another.
TEST(RunRows, MakersWorkSideBySide) {
  std::atomic<int> working{0}, mostWorking{0};
  RunRows(
      0, 64, 1, 4,
      [&](const RowBlock&, int) {
        const int now = ++working;
        for (int most = mostWorking; now > most && !mostWorking.compare_exchange_weak(most, now);) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        --working;
      },
      [](const RowBlock&) {}, {});
  EXPECT_GE(mostWorking, 2);
}

TEST(RunRows, BlocksHeldAtOnceStayFewWhenTheTakerIsSlow) {
  std::atomic<int> ahead{0}, mostAhead{0};
  RunRows(
      0, 200, 1, kManyThreads,
      [&](const RowBlock&, int) {
        const int now = ++ahead;
        for (int most = mostAhead; now > most && !mostAhead.compare_exchange_weak(most, now);) {
        }
      },
      [&](const RowBlock&) {
        // A slow taker lets makers fill every slot; the peak must still stay within the slot
        // count.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        --ahead;
      },
      {});
  EXPECT_LE(mostAhead, RowSlots(kManyThreads));
}

TEST(RunRows, AFailureAnywhereReachesTheCaller) {
  // With 1 thread there is still one maker thread, plus the calling thread as taker.
  for (int threads : {1, kManyThreads}) {
    std::atomic<int> made{0};
    EXPECT_THROW(RunRows(
                     0, 512, 1, threads,
                     [&](const RowBlock&, int) {
                       // Thrown by the tenth block made, on whichever thread makes it.
                       if (++made == 10) throw std::runtime_error("shader gave up");
                     },
                     [](const RowBlock&) {}, {}),
                 std::runtime_error)
        << threads << " threads";
    int taken = 0;
    EXPECT_THROW(RunRows(
                     0, 512, 1, threads, [](const RowBlock&, int) {},
                     [&](const RowBlock&) {
                       // Throws in the taker on its tenth block; RunRows must stop making and
                       // rethrow it.
                       if (++taken == 10) throw std::runtime_error("disk full");
                     },
                     {}),
                 std::runtime_error);
    // The writer stops at once, and the makers soon after: never far ahead.
    EXPECT_EQ(taken, 10);
  }
}

// Pure functions of the sample: any thread may ask any of them in any order.
double Waves(Vector3 p) {
  // Deterministic and without shared state, so results cannot depend on which thread evaluates it.
  return 0.5 + 0.25 * std::sin(0.21 * p.x) * std::cos(0.17 * p.y + p.z);
}

class WavyColour : public SurfaceShading {
 public:
  // The first channel holds the wave value and the other two hold the sample's x and y position,
  // so a misplaced sample changes the pixels.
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
  for (const BakeSurface surface : {BakeSurface::kSphere, BakeSurface::kTexturePlane}) {
    // One thread first. Only threads changes below, so any difference comes from how the work is
    // split.
    BakeSettings settings{200, 100, 1, surface};
    const Image colourAlone = BakeColour(colour, settings);
    const GreyImage heightAlone = BakeHeight(height, HeightChannel::kBump, settings);
    settings.threads = kManyThreads;
    const Image colourTogether = BakeColour(colour, settings);
    const GreyImage heightTogether = BakeHeight(height, HeightChannel::kBump, settings);
    EXPECT_TRUE(SameBits(colourAlone.pixels, colourTogether.pixels));
    EXPECT_EQ(heightAlone.pixels, heightTogether.pixels);
  }
}

}  // namespace
}  // namespace standin
