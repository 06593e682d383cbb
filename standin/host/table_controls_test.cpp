/*
 * Checks that each entry list matches its struct's layout, that IsKnownEntryName finds names from
 * every table and rejects near misses, and that HandOut copies, nulls and shortens as the controls
 * say. HandOutTest resets the controls before and after each test and releases the handed-out
 * copies in TearDown, so no test sees another's controls or tables.
 */
#include "standin/host/table_controls.h"

#include <gtest/gtest.h>

#include <set>

#include "standin/controls/controls.h"

namespace standin {
namespace {

// Every slot after the size is a named entry, once and in order: a table layout that grows
// without its list would escape the controls.
template <typename Table>
void ExpectListCoversLayout() {
  const std::vector<TableEntry>& entries = EntriesOf(Table{});
  ASSERT_FALSE(entries.empty());
  size_t expectedOffset = sizeof(void*);  // after the int32_t size, aligned
  std::set<std::string> names;
  for (const TableEntry& entry : entries) {
    EXPECT_EQ(entry.offset, expectedOffset) << entry.name;
    // insert's second member is false for a name already seen, which flags a duplicate.
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    expectedOffset += sizeof(void*);
  }
  // Catches struct slots past the last listed entry: with three entries on a 64-bit build
  // expectedOffset ends at 32, which must equal sizeof(Table).
  EXPECT_EQ(expectedOffset, sizeof(Table));
}

TEST(TableControls, EachTableListNamesEverySlot) {
  ExpectListCoversLayout<HostApplicationTable>();
  ExpectListCoversLayout<DescriptionLibrary>();
  ExpectListCoversLayout<LayerShaderLibrary>();
  ExpectListCoversLayout<NoiseLibrary>();
  ExpectListCoversLayout<GradientLibrary>();
  ExpectListCoversLayout<GradientRenderDataInterface>();
  ExpectListCoversLayout<SplineLibrary>();
}

TEST(TableControls, KnowsEntryNamesOfEveryTable) {
  // One or more names from each of the seven tables, so every list is searched.
  for (const char* name :
       {"MemoryAlloc", "ChildShaderFreeRender", "DescriptionRegister", "LayerParam", "NoiseRidged",
        "PrepareRenderData", "RenderDataRelease", "SplineEvaluate"}) {
    EXPECT_TRUE(IsKnownEntryName(name)) << name;
  }
  // The empty name, the size field, a case variant of a real entry and two names no list holds
  // must all be rejected.
  for (const char* name : {"", "size", "memoryAlloc", "Destruct", "NoiseFbmX"}) {
    EXPECT_FALSE(IsKnownEntryName(name)) << name;
  }
}

// Distinct fake functions let the tests tell by address which slot was copied and which was
// nulled.
double FakeFbm(const HostNoise*, const Vector3*, double, double, int32_t) {
  return 0.5;
}
HostNoise* FakeAlloc(int32_t) {
  return nullptr;
}

class HandOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetControls();
    full.size = sizeof full;
    full.NoiseAlloc = FakeAlloc;
    full.NoiseFbm = FakeFbm;
  }
  void TearDown() override {
    ResetControls();
    ReleaseHandedOutTables();
  }
  NoiseLibrary full{};
};

TEST_F(HandOutTest, NullsOnlyTheNamedEntriesOfACopy) {
  // MemoryAlloc belongs to HostApplicationTable, not to NoiseLibrary, so in this copy only
  // NoiseFbm matches.
  Controls().missingEntries = {"NoiseFbm", "MemoryAlloc"};
  const NoiseLibrary* copy = HandOut(full, -1);
  EXPECT_NE(copy, &full);
  EXPECT_EQ(copy->size, full.size);
  EXPECT_EQ(copy->NoiseFbm, nullptr);
  EXPECT_EQ(copy->NoiseAlloc, FakeAlloc);
  EXPECT_EQ(full.NoiseFbm, FakeFbm);
}

TEST_F(HandOutTest, ReportsAShortSizeButNeverALongerOne) {
  // A size that ends where NoiseFbm begins, as a module built against a shorter table would see
  // it.
  int32_t shortSize = static_cast<int32_t>(offsetof(NoiseLibrary, NoiseFbm));
  EXPECT_EQ(HandOut(full, shortSize)->size, shortSize);
  EXPECT_EQ(HandOut(full, 0)->size, 0);
  // std::min in HandOut keeps a larger request at full.size.
  EXPECT_EQ(HandOut(full, full.size + 64)->size, full.size);
}

TEST_F(HandOutTest, CopiesStayValidUntilReleased) {
  const NoiseLibrary* first = HandOut(full, -1);
  // The first copy was made before this change; each HandOut copies anew, so the earlier one keeps
  // NoiseAlloc.
  Controls().missingEntries = {"NoiseAlloc"};
  const NoiseLibrary* second = HandOut(full, -1);
  EXPECT_EQ(first->NoiseAlloc, FakeAlloc);
  EXPECT_EQ(second->NoiseAlloc, nullptr);
}

}  // namespace
}  // namespace standin
