#include "source/flavour.h"

#include <gtest/gtest.h>

#include <string>

#include "source/main.h"
#include "source/parameter_table.h"
#include "standin/testing/trace_reading.h"
#include "standin/testing/vector_checks.h"
#include "standin/testing/verdanta_fixture.h"

namespace verdanta {
namespace {

// What each build promises: the host version it needs; how it draws the seed offsets is
// SeedZeroOffset's.
struct FlavourPromise {
  const char* name;
  int32_t apiVersion;
};

const FlavourPromise kPromises[] = {{"windows", HOST_API_VERSION_2026_2},
                                    {"macos", HOST_API_VERSION_2026_0}};

const FlavourPromise& ThisBuild() {
  for (const FlavourPromise& promise : kPromises) {
    if (std::string(promise.name) == g_maxon.flavour) return promise;
  }
  ADD_FAILURE() << "unknown flavour " << g_maxon.flavour;
  return kPromises[0];
}

TEST(Flavour, TheModuleDeclaresItself) {
  EXPECT_EQ(int32_t{sizeof(ModuleDeclaration)}, g_maxon.size);
  EXPECT_EQ(ThisBuild().apiVersion, g_maxon.apiVersion);
  EXPECT_STREQ("net.verdanta.planet", g_maxon.moduleId);
  EXPECT_EQ(int32_t{sizeof(CpuYieldDelegate)}, g_CpuYieldDelegate.size);
}

// The detail lookup of a height sample gets the sample position itself, which at texture
// position 0 is the offset times 1000.
using SeedOffsets = standin::VerdantaNodeTest;

TEST_F(SeedOffsets, SeedZeroShiftsEverySampleByTheBuildsDraws) {
  LoadWithShader();
  Set(VERDANTA_SEED, int32_t{0});
  ASSERT_EQ(Prepare(), 0);
  const standin::NoiseLookup detail = standin::TypedLookup(
      standin::NoiseLookups(TraceOfSample(MATERIAL_CHANNEL_DISPLACEMENT, {0, 0, 0})),
      NOISE_TYPE_TURBULENCE);
  standin::ExpectClose(standin::Times(standin::SeedZeroOffset(ThisBuild().name), 1000.0),
                       detail.point, 1e-15, ThisBuild().name);
}

}  // namespace
}  // namespace verdanta
