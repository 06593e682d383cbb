// The module's side of the host interface: each operation reaches the host's table, a library
// is looked up once, and whatever the host lacks answers its neutral fallback.
#include "host/host_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/application_operations.h"
#include "host/gradient_render_data.h"
#include "host/library_operations.h"
#include "host/render_operations.h"
#include "host/render_services.h"
#include "host/scene_operations.h"
#include "standin/controls/controls.h"
#include "standin/host/host.h"
#include "standin/scene/container.h"
#include "standin/scene/handles.h"
#include "standin/testing/host_fixture.h"
#include "standin/testing/known_answers.h"
#include "standin/testing/linked_verdanta.h"
#include "standin/testing/trace_reading.h"

namespace {

using standin::Controls;
using standin::CountOf;
using standin::TraceStart;
using standin::TraceTake;

// Each test sets the fixture's controls before Initialise, because they shape the tables that the
// host hands over at init.
class HostInterface : public standin::HostFixture {
 protected:
  // The module taken up by a host with the controls set so far; nothing registered.
  void Initialise() {
    hostApplication.Open(standin::LinkedVerdanta());
    ASSERT_EQ(hostApplication.Init(), MODULE_RESULT_OK);
  }

  // Each call builds and fills a new RenderServices, so a repeated call measures the lookup cache
  // in host_interface rather than anything a services object holds.
  host::RenderServices FoundServices() {
    host::RenderServices services;
    services.Find();
    return services;
  }

  // Counts the LibraryLookup calls whose argument, written as decimal text, is the given library
  // id.
  static long LookupsOf(const std::vector<standin::TraceEntry>& trace, int32_t library) {
    return static_cast<long>(std::count_if(trace.begin(), trace.end(), [&](const auto& entry) {
      return entry.operation == "LibraryLookup" && entry.arguments == std::to_string(library);
    }));
  }

  standin::Host hostApplication;  // not `host`, which names the module's operations
  // Its address serves as a non-null handle, so the code reaches its fallback through a missing
  // entry rather than through a null check.
  int32_t handle = 0;             // stands for a host object no entry is ever called with
  void* unused = &handle;
};

// Two separate service objects plus the alloc and free calls make only one noise lookup. After
// unloading and initialising again, the second count of one shows that the new SetHostInterface
// forgot the cache.
TEST_F(HostInterface, LooksEachLibraryUpOnceUntilTheInterfaceIsTakenAgain) {
  standin::UseKnownNoiseAndSpline();
  standin::Known().fbm = 0.25;
  Initialise();
  TraceStart();
  HostNoise* noise = host::NoiseAlloc(3);
  ASSERT_NE(nullptr, noise);
  EXPECT_EQ(0.25, FoundServices().NoiseFbm(noise, Vector3{1, 2, 3}, 0.0, 18.0, 1));
  EXPECT_EQ(0.25, FoundServices().NoiseFbm(noise, Vector3{1, 2, 3}, 0.0, 18.0, 1));
  host::NoiseFree(&noise);
  EXPECT_EQ(1, LookupsOf(TraceTake(), LIBRARY_NOISE));

  hostApplication.Unload();
  Initialise();
  FoundServices();
  EXPECT_EQ(1, LookupsOf(TraceTake(), LIBRARY_NOISE));
}

// The null answer is cached as well, so a missing library is asked for only once.
TEST_F(HostInterface, RemembersAMissingLibraryAsMissing) {
  Controls().missingLibraries = {LIBRARY_SPLINE};
  Initialise();
  TraceStart();
  auto* curve = static_cast<HostSplineCurve*>(unused);
  EXPECT_EQ(nullptr, host::SplineKnotAt(curve, 0));
  EXPECT_EQ(nullptr, host::SplineKnotAt(curve, 0));
  EXPECT_EQ(1, LookupsOf(TraceTake(), LIBRARY_SPLINE));
}

// The stated size ends exactly at NoiseSample, so that entry reaches the host while NoiseFbm,
// which lies beyond it, answers 0.0 without a call.
TEST_F(HostInterface, AShortTableLosesOnlyTheEntriesBeyondItsSize) {
  Controls().libraryTableSize[LIBRARY_NOISE] =
      static_cast<int32_t>(host::EntryEnd(&NoiseLibrary::NoiseSample));
  Initialise();
  HostNoise* noise = host::NoiseAlloc(3);
  const host::RenderServices services = FoundServices();
  TraceStart();
  services.NoiseSample(noise, NOISE_TYPE_TURBULENCE, false, Vector3{0.3, 0.2, 0.1}, 0.0, 18.0,
                       false, 0.25, 0.25, 0);
  EXPECT_EQ(0.0, services.NoiseFbm(noise, Vector3{0.3, 0.2, 0.1}, 0.0, 18.0, 1));
  const std::vector<standin::TraceEntry> trace = TraceTake();
  EXPECT_EQ(1, CountOf(trace, "NoiseSample"));
  EXPECT_EQ(0, CountOf(trace, "NoiseFbm"));
  host::NoiseFree(&noise);
}

// These entries lie within the table but are null. The container holds 2.0 under 5001, yet the
// preset 0.125 comes back because ContainerGetFloat cannot be called.
TEST_F(HostInterface, ANullEntryAnswersItsFallback) {
  Controls().missingEntries = {"NoiseRidged", "ContainerGetFloat"};
  Initialise();
  HostNoise* noise = host::NoiseAlloc(3);
  EXPECT_EQ(0.0,
            FoundServices().NoiseRidged(noise, Vector3{0.3, 0.2, 0.1}, 0.0, 18.0, 0.5, 0.5, 1));
  host::NoiseFree(&noise);
  standin::Container settings;
  settings.Set(5001, 2.0);
  EXPECT_EQ(0.125, host::ContainerGet(standin::ToHost(&settings), 5001, 0.125));
}

// The table ends at ContainerGetFloat, so the float read reaches the host and returns 2.0. The
// integer read, whose entry lies beyond that end, returns its preset −4 although 9 is stored.
TEST_F(HostInterface, AShortApplicationTableAnswersPresetsBeyondIt) {
  Controls().applicationTableSize =
      static_cast<int32_t>(host::EntryEnd(&HostApplicationTable::ContainerGetFloat));
  Initialise();
  standin::Container settings;
  settings.Set(5001, 2.0);
  settings.Set(5005, int32_t{9});
  EXPECT_EQ(2.0, host::ContainerGet(standin::ToHost(&settings), 5001, 0.125));
  EXPECT_EQ(-4, host::ContainerGet(standin::ToHost(&settings), 5005, int32_t{-4}));
}

TEST_F(HostInterface, MissingLibrariesAnswerNeutralValues) {
  Controls().missingLibraries = {LIBRARY_NOISE, LIBRARY_GRADIENT, LIBRARY_SPLINE,
                                 LIBRARY_DESCRIPTION, LIBRARY_LAYER_SHADER};
  // Without InterfaceLookup the gradient render data interface is missing too.
  Controls().missingEntries = {"InterfaceLookup"};
  Initialise();

  const host::RenderServices services = FoundServices();
  auto* noise = static_cast<HostNoise*>(unused);
  EXPECT_EQ(nullptr, host::NoiseAlloc(5));
  EXPECT_EQ(0.0, services.NoiseSample(noise, NOISE_TYPE_FBM, false, Vector3{}, 0.0, 5.0, false,
                                      0.25, 0.25, 0));
  EXPECT_EQ(nullptr, host::GradientAlloc());

  auto* gradient = static_cast<HostGradient*>(unused);
  // The fallback knot is white with brightness 1, position 0 and bias 0.5.
  const GradientKnot knot = host::GetKnot(gradient, 0);
  EXPECT_EQ(1.0, knot.color.x);
  EXPECT_EQ(1.0, knot.color.y);
  EXPECT_EQ(1.0, knot.color.z);
  EXPECT_EQ(1.0, knot.brightness);
  EXPECT_EQ(0.0, knot.position);
  EXPECT_EQ(0.5, knot.bias);
  EXPECT_EQ(0, knot.index);
  EXPECT_EQ(GRADIENT_INTERPOLATION_SMOOTH, knot.interpolation);

  auto* data = static_cast<HostGradientRenderData*>(unused);
  const char* error = nullptr;
  // data starts out non-null, so the null that follows shows that PrepareRenderData clears its
  // output before failing.
  EXPECT_FALSE(host::PrepareRenderData(gradient, nullptr, &data, &error));
  EXPECT_EQ(nullptr, data);
  EXPECT_STREQ("Gradient::PrepareRenderData() not found.", error);

  const Vector3 pixel =
      services.CalcGradientPixel(static_cast<HostGradientRenderData*>(unused), 0.5);
  EXPECT_EQ(0.0, pixel.x + pixel.y + pixel.z);
  const Vector3 point = services.SplineEvaluate(static_cast<HostSplineCurve*>(unused), 0.5);
  EXPECT_EQ(0.0, point.x + point.y + point.z);
  EXPECT_FALSE(host::DescriptionRegister(1064031, "XVerdanta", nullptr));
  EXPECT_EQ(nullptr, host::LayerFirst(static_cast<HostNode*>(unused)));
}

// The second free sees an empty slot and makes no host call. Later, with the libraries missing,
// each slot is still cleared.
TEST_F(HostInterface, FreeingClearsTheSlotWithOrWithoutTheLibrary) {
  Initialise();
  TraceStart();
  HostNoise* generator = host::NoiseAlloc(3);
  ASSERT_NE(nullptr, generator);
  host::NoiseFree(&generator);
  EXPECT_EQ(nullptr, generator);
  host::NoiseFree(&generator);
  EXPECT_EQ(1, CountOf(TraceTake(), "NoiseFree")) << "an empty slot is not freed again";

  hostApplication.Unload();
  Controls().missingLibraries = {LIBRARY_NOISE, LIBRARY_GRADIENT};
  Initialise();
  generator = static_cast<HostNoise*>(unused);
  host::NoiseFree(&generator);
  EXPECT_EQ(nullptr, generator);
  auto* gradient = static_cast<HostGradient*>(unused);
  host::GradientFree(&gradient);
  EXPECT_EQ(nullptr, gradient);
}

TEST_F(HostInterface, WithoutAnyHostEverythingFallsBack) {
  Initialise();
  // Clearing after init means every later call meets a null application table.
  host::ClearHostInterface();
  TraceStart();
  EXPECT_EQ(nullptr, host::MemoryAlloc(16));
  EXPECT_STREQ("", host::ResourceString(static_cast<HostResource*>(unused), 20000));
  EXPECT_FALSE(host::PluginRegister(HOST_API_VERSION_2026_2, PLUGIN_KIND_SHADER, 1064031,
                                    "Verdanta", nullptr));
  const Vector3 color =
      host::ColorSpaceConvert(Vector3{0.5, 0.25, 1.0}, COLOR_CONVERSION_SRGB_TO_LINEAR);
  // Only y is compared: unconverted, it keeps the 0.25 that was passed in.
  EXPECT_EQ(0.25, color.y) << "conversion leaves the colour as it is";
  const Matrix34 matrix = FoundServices().ObjectMatrix(static_cast<HostNode*>(unused));
  // The fallback matrix's axis diagonal multiplies out to 1.
  EXPECT_EQ(1.0, matrix.axis1.x * matrix.axis2.y * matrix.axis3.z);
  host::LogWrite("nobody listens", "source/main.cpp", 35);
  EXPECT_TRUE(TraceTake().empty());
  // Back for the module's end, which gives the host what the module holds.
  host::SetHostInterface(&hostApplication.ApplicationTable());
}

// Two prepared references let the test watch Adopt release the one it replaces.
TEST_F(HostInterface, RenderDataReferenceReleasesWhatItHolds) {
  Initialise();
  const standin::Gradient ramp = standin::GreyRamp();
  const auto* gradient = reinterpret_cast<const HostGradient*>(&ramp);
  HostGradientRenderData* first = nullptr;
  HostGradientRenderData* second = nullptr;
  const char* error = nullptr;
  ASSERT_TRUE(host::PrepareRenderData(gradient, nullptr, &first, &error));
  ASSERT_TRUE(host::PrepareRenderData(gradient, nullptr, &second, &error));
  TraceStart();
  {
    host::GradientRenderDataReference reference;
    reference.Adopt(first);
    EXPECT_EQ(0, CountOf(TraceTake(), "RenderDataRelease"));
    reference.Adopt(second);
    // Adopting second releases first, whose trace names the handle.
    EXPECT_TRUE(standin::Contains(TraceTake(), "RenderDataRelease", "handle"));
  }
  // Leaving the scope releases second, the only reference still held.
  EXPECT_EQ(1, CountOf(TraceTake(), "RenderDataRelease"));
}

TEST_F(HostInterface, LogLinesGoToTheDefaultLoggerEvenWithoutAString) {
  Initialise();
  TraceStart();
  host::LogWrite("first", "source/main.cpp", 35);
  // From here the host fails to create strings, yet the second line is still logged with empty
  // text.
  Controls().failStringCreation = true;
  host::LogWrite("second", "source/main.cpp", 53);
  const std::vector<standin::LogLine>& log = hostApplication.Records().moduleLog;
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ("first", log[0].text);
  EXPECT_EQ(DEFAULT_LOGGER, log[0].logger);
  EXPECT_EQ(LOG_OUTPUT_FLAGS, log[0].flags);
  EXPECT_EQ(LOG_LEVEL_ERROR, log[0].level);
  EXPECT_EQ("", log[1].text);
  EXPECT_EQ(53, log[1].line);
  // Only the first line had a string to free.
  EXPECT_EQ(1, CountOf(TraceTake(), "StringFree"));
}

}  // namespace
