// Render preparation as the host sees it: what InitRender asks of the host, what a render
// then finds prepared, and what FreeRender gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "source/parameter_table.h"
#include "source/verdanta.h"
#include "standin/controls/controls.h"
#include "standin/scene/scene_services.h"
#include "standin/services/color.h"
#include "standin/testing/known_answers.h"
#include "standin/testing/trace_reading.h"
#include "standin/testing/vector_checks.h"
#include "standin/testing/verdanta_fixture.h"

namespace verdanta {
namespace {

using namespace standin;

const Vector3 kOrigin = {0, 0, 0};

// Position of the first entry with that operation, or the trace's size when none has it.
size_t IndexOf(const std::vector<TraceEntry>& trace, const std::string& operation) {
  auto found = std::find_if(trace.begin(), trace.end(),
                            [&](const TraceEntry& entry) { return entry.operation == operation; });
  return static_cast<size_t>(found - trace.begin());
}

using RenderPreparation = VerdantaNodeTest;

TEST_F(RenderPreparation, MakesTheTerrainGeneratorFromSeedLacunarityAndRoughness) {
  LoadWithShader();
  Set(VERDANTA_SEED, int32_t{-7});
  Set(VERDANTA_TERRAIN_LACUNARITY, 0.75);
  Set(VERDANTA_TERRAIN_ROUGHNESS, 0.25);
  TraceStart();
  ASSERT_EQ(Prepare(), 0);
  const std::vector<TraceEntry> trace = TraceTake();
  EXPECT_TRUE(Contains(trace, "NoiseAlloc", "-7"));
  // The generator's arguments, traced through ReadTerrainValues: seed -7 as is, lacunarity 0.75 +
  // 1 = 1.75, H 1 - 0.25 = 0.75, and 20 octaves.
  EXPECT_TRUE(Contains(trace, "NoiseInitFbm", "handle, 20, 1.75, 0.75"));
}

TEST_F(RenderPreparation, CloudFrequencyFollowsTheScaleDownToItsFloor) {
  struct Case {
    double scale;
    double frequency;
  };
  // Above the floor, frequency is (1 / scale) / 50; 0.001 is not below the floor, and (1 / 0.001)
  // / 50 is also 20.
  const std::vector<Case> cases = {{1.0, 0.02},    {4.0, 0.005}, {0.001, 20.0},
                                   {0.0005, 20.0}, {0.0, 20.0},  {-3.0, 20.0}};
  LoadWithShader();
  Set(VERDANTA_SEED, int32_t{0});
  // Cloud noise type 3 lets TypedLookup pick the cloud's lookup out of the sample's noise lookups.
  Set(VERDANTA_CLOUD_NOISE, int32_t{3});
  // Each case expects the cloud noise at this point times its frequency.
  const Vector3 p = Times(SeedZeroOffset(Flavour()), 1000.0);
  for (const Case& c : cases) {
    Set(VERDANTA_CLOUD_SCALE, c.scale);
    ASSERT_EQ(Prepare(), 0);
    const NoiseLookup cloud =
        TypedLookup(NoiseLookups(TraceOfSample(MATERIAL_CHANNEL_COLOR, kOrigin)), 3);
    // Released before the next case so each preparation is balanced by a FreeRender.
    Release();
    const std::string what = "scale " + std::to_string(c.scale);
    ExpectClose(Times(p, c.frequency), cloud.point, 1e-12, what);
  }
}

// The ice of a sample at v = 0 inside the cap there, with the cap's amount 1 and the other
// cap's 0, is smooth(iceLower, iceUpper, ice noise). A flat height leaves 0.1 x ice.
TEST_F(RenderPreparation, IceStartsFifteenHundredthsBelowTheThresholdButNotBelowZero) {
  // With threshold 0.1 the range is [0, 0.1], so noise 0.05 lies halfway and gives 0.5; with 0.35
  // it is [0.2, 0.35] and 0.275 is halfway.
  struct Case {
    double threshold;
    double noise;
    double lowest;  // the ice lies in [lowest, highest]
    double highest;
  };
  // Noise 0 shows no ice only while the lower bound stays at 0 rather than -0.05; noise 0.2
  // shows a trace of it, as 0.35 - 0.15 is 0.19999999999999998 in doubles.
  const std::vector<Case> cases = {
      {0.1, -0.01, 0.0, 0.0},
      {0.1, 0.0, 0.0, 0.0},
      {0.1, 0.05, 0.5, 0.5},
      {0.1, 0.1, 1.0, 1.0},
      {0.35, 0.19999999999999998, 0.0, 0.0},
      {0.35, 0.2, 1e-300, 1e-20},
      {0.35, 0.275, 0.5, 0.5},
      {0.35, 0.35, 1.0, 1.0},
  };
  UseKnownNoiseAndSpline();
  // fbm -1 and ridged 0 give the flat height the comment above relies on.
  Known().fbm = -1.0;
  Known().ridged = 0.0;
  LoadWithShader();
  // Amounts are scaled by ten on reading: 0.1 makes the first cap's amount 1, the other stays 0.
  Set(VERDANTA_ICE_V0_AMOUNT, 0.1);
  Set(VERDANTA_ICE_V1_AMOUNT, 0.0);
  for (const Case& c : cases) {
    Set(VERDANTA_ICE_THRESHOLD, c.threshold);
    // typedNoise[10] is the ice noise the sample looks up.
    Known().typedNoise[10] = c.noise;
    ASSERT_EQ(Prepare(), 0);
    // Dividing by 0.1 undoes the flat height's factor, leaving the ice itself.
    const double ice = Sample(MATERIAL_CHANNEL_DISPLACEMENT, kOrigin).x / 0.1;
    Release();
    EXPECT_GE(ice, c.lowest - 1e-12) << c.threshold << ", noise " << c.noise;
    EXPECT_LE(ice, c.highest + 1e-12) << c.threshold << ", noise " << c.noise;
    // Where the ice may be tiny, it must still be above zero, which catches noise 0.2 at threshold
    // 0.35.
    if (c.lowest > 0.0) {
      EXPECT_GT(ice, 0.0) << c.threshold << ", noise " << c.noise;
    }
  }
}

// With the gradient erased, preparation skips PrepareRenderData and each sample skips the
// gradient, starting from white.
TEST_F(RenderPreparation, ANodeWithoutATerrainGradientRendersOnWhite) {
  struct Case {
    std::string what;
    double iceNoise;
    double cloudNoise;
    double expected;
  };
  // Ice does not change white; a cloud adds 2.5, the intensity 0.25 as ReadCloudValues scales it
  // by ten.
  const std::vector<Case> cases = {
      {"bare", 0.0, 0.0, 1.0},
      {"under full ice", 1.0, 0.0, 1.0},
      {"under a cloud", 0.0, 1.7, 1.0 + 2.5},
  };
  UseKnownNoiseAndSpline();
  LoadWithShader();
  Erase(VERDANTA_TERRAIN_GRADIENT);
  Set(VERDANTA_CLOUD_COVERAGE, 0.3);
  Set(VERDANTA_CLOUD_INTENSITY, 0.25);
  // Strength 0 keeps the rim out of the expected colour.
  Set(VERDANTA_CHILD_STRENGTH, 0.0);
  TraceStart();
  ASSERT_EQ(Prepare(), 0);
  EXPECT_EQ(CountOf(TraceTake(), "PrepareRenderData"), 0);
  for (const Case& c : cases) {
    // Key 10 is the ice noise and 20 the cloud noise for these samples.
    Known().typedNoise = {{10, c.iceNoise}, {20, c.cloudNoise}};
    TraceStart();
    const Vector3 color = Sample(MATERIAL_CHANNEL_COLOR, kOrigin);
    EXPECT_EQ(CountOf(TraceTake(), "CalcGradientPixel"), 0) << c.what;
    ExpectClose({c.expected, c.expected, c.expected}, color, 1e-12, c.what);
  }
}

// A failed preparation leaves no render data, no generator and no child preparation; the
// node is then as unprepared as a new one.
TEST_F(RenderPreparation, AGradientThatCannotBePreparedFailsTheRenderBeforeTheGenerator) {
  struct Case {
    std::string what;
    bool preparedBefore;
  };
  // Two ways to fail: a host without PrepareRenderData, and a host whose preparation errs after
  // one success.
  for (const Case& c : std::vector<Case>{{"host has no preparation", false},
                                         {"host reports an error after a render", true}}) {
    Restart();
    if (c.preparedBefore) {
      UseFailingGradientPreparation();
    } else {
      Controls().missingEntries = {"PrepareRenderData"};
    }
    LoadWithShader();
    if (c.preparedBefore) {
      ASSERT_EQ(Prepare(), 0) << c.what;
      Release();
      // From here the host's preparation fails, so the next Prepare fails with data already held.
      Known().failGradientPreparation = true;
    }

    TraceStart();
    EXPECT_EQ(Prepare(), -100) << c.what;
    std::vector<TraceEntry> trace = TraceTake();
    // Only the case that held earlier render data gives it back, once.
    EXPECT_EQ(CountOf(trace, "RenderDataRelease"), c.preparedBefore ? 1 : 0) << c.what;
    // InitRender returned at the gradient, so no generator or child preparation was made.
    for (const char* skipped : {"NoiseAlloc", "NoiseInitFbm", "ChildShaderInitRender"}) {
      EXPECT_EQ(CountOf(trace, skipped), 0) << c.what << ": " << skipped;
    }
    // 5006, the height spline, is read only after the generator, so it is never read here.
    EXPECT_FALSE(Contains(trace, "ContainerGetData", "handle, 5006")) << c.what;

    // The failed node samples black, as an unprepared one does.
    EXPECT_EQ(Sample(MATERIAL_CHANNEL_COLOR, kOrigin).x, 0.0) << c.what;
    Release();
    // childRenderCount stayed zero, so FreeRender frees no child and the child sees no release
    // without a preparation.
    EXPECT_EQ(CountOf(TraceTake(), "ChildShaderFreeRender"), 0) << c.what;
    EXPECT_EQ(child->edgeRender.unbalancedReleases, 0) << c.what;
    DestroyShader();
    // The failed preparation already gave back the earlier data, so destroying the node has
    // nothing to release.
    EXPECT_EQ(CountOf(TraceTake(), "RenderDataRelease"), 0) << c.what << ": nothing left to give";
    TraceStop();
  }
}

// Two preparations count two; one FreeRender balances both and a second finds none left.
TEST_F(RenderPreparation, FreeRenderReleasesTheChildOncePerPreparation) {
  LoadWithShader();
  ASSERT_NE(child, nullptr);
  TraceStart();
  ASSERT_EQ(Prepare(), 0);
  ASSERT_EQ(Prepare(), 0);
  EXPECT_EQ(CountOf(TraceTake(), "ChildShaderInitRender"), 2);
  EXPECT_EQ(child->edgeRender.preparations, 2);

  Release();
  EXPECT_EQ(CountOf(TraceTake(), "ChildShaderFreeRender"), 2);
  EXPECT_EQ(child->edgeRender.preparations, 0);
  Release();
  EXPECT_EQ(CountOf(TraceTake(), "ChildShaderFreeRender"), 0);
  EXPECT_EQ(child->edgeRender.unbalancedReleases, 0);
}

// A child whose gradient parameter is absent or not a gradient is read, left unwritten and still
// prepared.
TEST_F(RenderPreparation, AChildWithoutAGradientIsPreparedAsItIs) {
  struct Case {
    std::string what;
    bool readable;  // the child holds parameter 1003 at all
  };
  for (const Case& c : std::vector<Case>{{"no parameter", false}, {"not a gradient", true}}) {
    Restart();
    LoadWithShader();
    ASSERT_NE(child, nullptr);
    if (c.readable) {
      child->settings.Set(EDGE_GRADIENT_PARAM_GRADIENT, Value(0.25));
    } else {
      child->settings.Erase(EDGE_GRADIENT_PARAM_GRADIENT);
    }
    TraceStart();
    EXPECT_EQ(Prepare(), 0) << c.what;
    const std::vector<TraceEntry> trace = TraceTake();
    TraceStop();
    EXPECT_TRUE(Contains(trace, "NodeParamGet", "handle, 1003, 0")) << c.what;
    for (const char* skipped : {"GetKnot", "SetKnot", "NodeParamSet"}) {
      EXPECT_EQ(CountOf(trace, skipped), 0) << c.what << ": " << skipped;
    }
    EXPECT_EQ(CountOf(trace, "ChildShaderInitRender"), 1) << c.what;
    const Value* stored = child->settings.Find(EDGE_GRADIENT_PARAM_GRADIENT);
    // An erased parameter stays erased; a plain number stays as it was set.
    EXPECT_EQ(stored != nullptr, c.readable) << c.what;
    if (stored) {
      EXPECT_TRUE(*stored == Value(0.25)) << c.what;
    }
  }
}

TEST_F(RenderPreparation, AnAbsentChildStrengthCountsHalf) {
  UseKnownNoiseAndSpline();
  LoadWithShader();
  Erase(VERDANTA_TERRAIN_GRADIENT);
  // Erased, so InitRender falls back on the 0.5 default.
  Erase(VERDANTA_CHILD_STRENGTH);
  Set(VERDANTA_CHILD_COLOR, Vector3{0.5, 0.25, 1.0});
  ASSERT_EQ(Prepare(), 0);
  // At a grazing hit the rim is the child colour (0.5, 0.25, 1.0); half of it, (0.25, 0.125, 0.5),
  // adds to white.
  const HitContext rim = GrazingHit({1, 2, 3});
  ExpectClose({1.25, 1.125, 1.5}, Sample(MATERIAL_CHANNEL_COLOR, kOrigin, &rim), 1e-12,
              "white and half the rim");
}

// PrepareNoise frees the leftover generator before allocating, and FreeRender frees the new one
// once.
TEST_F(RenderPreparation, ASecondPreparationFreesTheLeftoverGeneratorFirst) {
  LoadWithShader();
  ASSERT_EQ(Prepare(), 0);
  TraceStart();
  ASSERT_EQ(Prepare(), 0);
  std::vector<TraceEntry> trace = TraceTake();
  ASSERT_EQ(CountOf(trace, "NoiseFree"), 1);
  EXPECT_TRUE(Contains(trace, "NoiseFree", "handle"));
  // The free comes before the allocation, so the old handle is not lost.
  EXPECT_LT(IndexOf(trace, "NoiseFree"), IndexOf(trace, "NoiseAlloc"));
  Release();
  EXPECT_EQ(CountOf(TraceTake(), "NoiseFree"), 1);
}

// Three ways a node ends up without a generator; each must answer black for every channel, with or
// without a hit, and call nothing on the host.
TEST_F(RenderPreparation, AnUnpreparedNodeAnswersBlackWithoutAskingTheHost) {
  struct Case {
    std::string what;
    std::function<void()> arrange;
  };
  const std::vector<Case> cases = {
      {"never prepared", [] {}},
      {"after FreeRender",
       [this] {
         ASSERT_EQ(Prepare(), 0);
         Release();
       }},
      {"no generator from the host",
       [this] {
         Controls().failAllocations = true;
         // A null generator is no failure: InitRender still succeeds.
         ASSERT_EQ(Prepare(), 0);
         Controls().failAllocations = false;
       }},
  };
  for (const Case& c : cases) {
    Restart();
    LoadWithShader();
    c.arrange();
    const HitContext hit = GrazingHit({5, 6, 7}, nullptr);
    for (int32_t channel :
         {MATERIAL_CHANNEL_COLOR, MATERIAL_CHANNEL_BUMP, MATERIAL_CHANNEL_DISPLACEMENT}) {
      for (const HitContext* sampleHit : {static_cast<const HitContext*>(nullptr), &hit}) {
        TraceStart();
        const Vector3 color = Sample(channel, {0.5, 0.5, 0}, sampleHit);
        // An empty trace shows the sample made no host call at all.
        EXPECT_TRUE(TraceTake().empty()) << c.what << ", channel " << channel;
        EXPECT_TRUE(color.x == 0 && color.y == 0 && color.z == 0)
            << c.what << ", channel " << channel;
      }
    }
    TraceStop();
  }
}

// The render info does not depend on the node's state, including a failed preparation.
TEST_F(RenderPreparation, RenderInfoIsFortyEightInEveryState) {
  // Lets a later flag make the gradient preparation fail.
  UseFailingGradientPreparation();
  LoadWithShader();
  EXPECT_EQ(RenderInfo(), 48) << "new";
  ASSERT_EQ(Prepare(), 0);
  EXPECT_EQ(RenderInfo(), 48) << "prepared";
  Release();
  EXPECT_EQ(RenderInfo(), 48) << "released";
  Known().failGradientPreparation = true;
  ASSERT_EQ(Prepare(), -100);
  EXPECT_EQ(RenderInfo(), 48) << "failed";
}

// The user's child colour is linearised for a linear document unless the host, asked first,
// keeps the colours; the child's rim knot takes the colour as used.
TEST_F(RenderPreparation, LinearisesTheChildColourOnlyForALinearDocumentThatAsksIt) {
  struct Case {
    HostBool convertColors;
    int32_t colorProfile;
    HostBool queryFirst;
    bool keepColors;  // the host's answer to ColorQuery
    bool asked;
    bool converted;
  };
  // Each row runs through ShouldLinearise: the third asks a host that does not keep colours and
  // converts, the fourth asks one that keeps them and does not, and a row without conversion never
  // asks.
  const std::vector<Case> cases = {
      {0, 0, 0, false, false, false}, {1, 0, 0, false, false, true},  {1, 0, 1, false, true, true},
      {1, 0, 1, true, true, false},   {1, 1, 0, false, false, false}, {1, 1, 1, true, false, false},
      {0, 0, 1, true, false, false},
  };
  const Vector3 entered = {0.5, 0.25, 0.75};
  LoadWithShader();
  ASSERT_NE(child, nullptr);
  Set(VERDANTA_CHILD_COLOR, entered);
  for (const Case& c : cases) {
    ColorQueryContext query;
    query.keepColors = c.keepColors;
    setup.convertColors = c.convertColors;
    setup.colorProfile = c.colorProfile;
    setup.queryFirst = c.queryFirst;
    setup.queryContext = &query;
    TraceStart();
    ASSERT_EQ(Prepare(), 0);
    Release();
    const std::vector<TraceEntry> trace = TraceTake();
    const std::string what = "case " + std::to_string(&c - cases.data());
    EXPECT_EQ(CountOf(trace, "ColorQuery"), c.asked ? 1 : 0) << what;
    // The convert call must carry the colour exactly as entered.
    EXPECT_EQ(Contains(trace, "ColorSpaceConvert", TraceText(entered) + ", 2"), c.converted)
        << what;
    const Gradient* rim = child->settings.Find(EDGE_GRADIENT_PARAM_GRADIENT)->Get<Gradient>();
    ASSERT_NE(rim, nullptr);
    const Vector3 expected =
        c.converted ? standin::ColorSpaceConvert(entered, COLOR_CONVERSION_SRGB_TO_LINEAR)
                    : entered;
    // Zero tolerance: the rim knot takes the colour as used, converted or not.
    ExpectClose(expected, rim->knots.at(0).color, 0.0, what);
  }
  TraceStop();
}

// Knot 0 at position 0 takes the child colour, knot 1 turns black at the falloff, and every other
// field and knot is kept.
TEST_F(RenderPreparation, RewritesTheChildGradientWithTheColourAndTheFalloff) {
  LoadWithShader();
  ASSERT_NE(child, nullptr);
  Set(VERDANTA_CHILD_COLOR, Vector3{0.5, 0.25, 0.75});
  Set(VERDANTA_CHILD_FALLOFF, 0.8);
  const Gradient before = *child->settings.Find(EDGE_GRADIENT_PARAM_GRADIENT)->Get<Gradient>();
  ASSERT_EQ(Prepare(), 0);
  const Gradient* rim = child->settings.Find(EDGE_GRADIENT_PARAM_GRADIENT)->Get<Gradient>();
  ASSERT_NE(rim, nullptr);
  ASSERT_EQ(rim->knots.size(), before.knots.size());
  ExpectClose({0.5, 0.25, 0.75}, rim->knots[0].color, 0.0, "knot 0");
  EXPECT_EQ(rim->knots[0].position, 0.0);
  ExpectClose({0, 0, 0}, rim->knots[1].color, 0.0, "knot 1");
  EXPECT_EQ(rim->knots[1].position, 0.8);
  EXPECT_EQ(rim->knots[1].brightness, before.knots[1].brightness) << "other fields stay";
  for (size_t i = 2; i < rim->knots.size(); ++i) {
    EXPECT_EQ(rim->knots[i].position, before.knots[i].position) << "further knots stay";
  }
}

// The prepared gradient is kept from one render to the next and given back when the next
// preparation replaces it, or when the node goes.
TEST_F(RenderPreparation, ANodeHoldsOneReferenceToItsPreparedGradient) {
  LoadWithShader();
  TraceStart();
  ASSERT_EQ(Prepare(), 0);
  EXPECT_EQ(CountOf(TraceTake(), "RenderDataRelease"), 0);
  Release();
  EXPECT_EQ(CountOf(TraceTake(), "RenderDataRelease"), 0) << "kept after the render";
  ASSERT_EQ(Prepare(), 0);
  // The second preparation gives back the first one's data.
  EXPECT_EQ(CountOf(TraceTake(), "RenderDataRelease"), 1) << "the earlier one, replaced";
  DestroyShader();
  // Destroying the node releases the data it still held.
  EXPECT_EQ(CountOf(TraceTake(), "RenderDataRelease"), 1);
  TraceStop();
}

// The parameter a ContainerGet entry of the trace read.
int32_t ReadId(const TraceEntry& entry) {
  // Arguments read as handle, comma, id; the id follows the first comma and space.
  const size_t comma = entry.arguments.find(", ");
  return static_cast<int32_t>(std::strtol(entry.arguments.c_str() + comma + 2, nullptr, 10));
}

TEST_F(RenderPreparation, ReadsTheHostInTheOrderOfItsSteps) {
  LoadWithShader();
  TraceStart();
  ASSERT_EQ(Prepare(), 0);
  std::vector<TraceEntry> trace = TraceTake();
  // Library and interface lookups are left out; only the steps are compared.
  trace.erase(std::remove_if(trace.begin(), trace.end(),
                             [](const TraceEntry& entry) {
                               return entry.operation == "LibraryLookup" ||
                                      entry.operation == "InterfaceLookup";
                             }),
              trace.end());
  // InitRender's steps in order: node container, ten terrain and ice reads, child colour and
  // falloff, the child gradient rewrite through two knots, strength, four cloud reads, the terrain
  // gradient and its preparation, generator, child preparation, height spline, then the scoped
  // value freed.
  const std::vector<std::string> steps = {
      "NodeContainer",     "ContainerGetFloat", "ContainerGetFloat",
      "ContainerGetFloat", "ContainerGetFloat", "ContainerGetInt32",
      "ContainerGetFloat", "ContainerGetFloat", "ContainerGetFloat",
      "ContainerGetFloat", "ContainerGetFloat", "ContainerGetVector",
      "ContainerGetFloat", "DataAlloc",         "NodeParamGet",
      "DataCustom",        "GetKnot",           "SetKnot",
      "GetKnot",           "SetKnot",           "DataSetCustom",
      "NodeParamSet",      "ContainerGetFloat", "ContainerGetInt32",
      "ContainerGetFloat", "ContainerGetFloat", "ContainerGetFloat",
      "ContainerGetData",  "DataCustom",        "PrepareRenderData",
      "NoiseAlloc",        "NoiseInitFbm",      "ChildShaderInitRender",
      "ContainerGetData",  "DataCustom",        "DataFree"};
  EXPECT_EQ(Operations(trace), steps);
  std::vector<int32_t> reads;
  for (const TraceEntry& entry : trace) {
    if (entry.operation.rfind("ContainerGet", 0) == 0) reads.push_back(ReadId(entry));
  }
  // Strength, 5102, follows falloff, 5103, because it is read after the child gradient is
  // rewritten.
  const std::vector<int32_t> order = {5001, 5002, 5003, 5004, 5005, 5301, 5302, 5303, 5304, 5305,
                                      5101, 5103, 5102, 5104, 5105, 5106, 5107, 5000, 5006};
  EXPECT_EQ(reads, order);
}

}  // namespace
}  // namespace verdanta
