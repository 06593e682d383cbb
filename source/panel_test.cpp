// The panel of a Verdanta node: what it hides and disables depends on where the node sits in
// its material, and is worked out anew at every request.
#include "standin/scene/panel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "source/parameter_table.h"
#include "standin/scene/handles.h"
#include "standin/testing/editing_fixture.h"
#include "standin/testing/trace_reading.h"

namespace verdanta {
namespace {

using standin::Node;

using Shown = std::pair<bool, bool>;  // hidden, enabled

// A shader in the bump or displacement channel answers a height: its colour parameters go
// and the height spline comes; its buttons would copy it onto itself.
std::map<int32_t, Shown> ExpectedPanel(bool placed) {
  // The ten terrain and ice rows carry no hide or disable bit, so they are always shown and
  // enabled.
  std::map<int32_t, Shown> panel;
  for (int32_t id :
       {VERDANTA_TERRAIN_SCALE, VERDANTA_TERRAIN_ROUGHNESS, VERDANTA_TERRAIN_LACUNARITY,
        VERDANTA_TERRAIN_DETAIL, VERDANTA_SEED, VERDANTA_ICE_V0_SIZE, VERDANTA_ICE_V0_AMOUNT,
        VERDANTA_ICE_V1_SIZE, VERDANTA_ICE_V1_AMOUNT, VERDANTA_ICE_THRESHOLD}) {
    panel[id] = {false, true};
  }
  // Child colour is only kHiddenWhenPlaced: hidden in a height channel yet still enabled.
  panel[VERDANTA_CHILD_COLOR] = {placed, true};
  for (int32_t id : {VERDANTA_TERRAIN_GRADIENT, VERDANTA_CHILD_STRENGTH, VERDANTA_CHILD_FALLOFF,
                     VERDANTA_CLOUD_NOISE, VERDANTA_CLOUD_COVERAGE, VERDANTA_CLOUD_INTENSITY,
                     VERDANTA_CLOUD_SCALE}) {
    // kColourOnly rows are both hidden and disabled when placed.
    panel[id] = {placed, !placed};
  }
  // The height spline is the reverse: kHeightOnly hides and disables it away from bump and
  // displacement.
  panel[VERDANTA_HEIGHT_SPLINE] = {!placed, placed};
  // Buttons are never hidden, only disabled when placed.
  panel[VERDANTA_COPY_TO_DISPLACEMENT] = panel[VERDANTA_COPY_TO_BUMP] = {false, !placed};
  return panel;
}

std::map<int32_t, Shown> PanelOf(Node& node, const ParamId* filter = nullptr) {
  std::map<int32_t, Shown> panel;
  for (const standin::PanelEntry& entry : standin::BuildPanel(node, filter)) {
    panel[entry.id] = {entry.hidden, entry.enabled};
  }
  return panel;
}

class Panel : public standin::EditingTest {
 protected:
  // Clears all three channels so the node is placed only where the next Place puts it.
  void Unplace() {
    for (int32_t channel :
         {MATERIAL_CHANNEL_COLOR, MATERIAL_CHANNEL_BUMP, MATERIAL_CHANNEL_DISPLACEMENT}) {
      standin::LinkChannel(*material, channel, nullptr);
    }
  }
};

TEST_F(Panel, WhereTheNodeSitsDecidesWhatThePanelShows) {
  Node& node = NewShader();
  struct Case {
    const char* where;
    int32_t channel;
    bool placed;
  };
  // Ending on colour again shows the panel is worked out anew, not left from the bump or
  // displacement case.
  const Case cases[] = {{"colour", MATERIAL_CHANNEL_COLOR, false},
                        {"bump", MATERIAL_CHANNEL_BUMP, true},
                        {"displacement", MATERIAL_CHANNEL_DISPLACEMENT, true},
                        {"colour again", MATERIAL_CHANNEL_COLOR, false}};
  for (const Case& c : cases) {
    Unplace();
    Place(c.channel, node);
    EXPECT_EQ(PanelOf(node), ExpectedPanel(c.placed)) << c.where;
  }
  Unplace();
  // Nested inside a layer shader in displacement still counts as placed.
  Place(MATERIAL_CHANNEL_DISPLACEMENT, NewLayerShader({&node}));
  EXPECT_EQ(PanelOf(node), ExpectedPanel(true)) << "inside a layer shader";
}

TEST_F(Panel, ASingleEntryFilterChangesOnlyThatEntry) {
  Node& node = NewShader();
  const ParamId filter = standin::OneLevelParamId(VERDANTA_HEIGHT_SPLINE);
  for (bool placed : {false, true}) {
    Unplace();
    Place(placed ? MATERIAL_CHANNEL_BUMP : MATERIAL_CHANNEL_COLOR, node);
    std::map<int32_t, Shown> expected = ExpectedPanel(placed);
    for (auto& [id, shown] : expected) {
      // SetHidden returns early for rows outside the filter, so they keep the shown state they
      // start with.
      if (id != VERDANTA_HEIGHT_SPLINE) shown.first = false;  // untouched entries start shown
    }
    standin::TraceStart();
    EXPECT_EQ(PanelOf(node, &filter), expected) << "placed " << placed;
    const std::vector<standin::TraceEntry> trace = standin::TraceTake();
    standin::TraceStop();
    // Exactly one hide write, the spline's, with the other twenty rows filtered out.
    EXPECT_EQ(standin::CountOf(trace, "ContainerSetBool"), 1) << "placed " << placed;
    for (const standin::TraceEntry& entry : trace) {
      if (entry.operation == "DescriptionEntry") {
        // Only the spline's id, 5006, reaches DescriptionEntry.
        EXPECT_EQ(entry.arguments, "handle, 5006");
      }
    }
  }
}

// The base's answer is false, also when the description loaded.
TEST_F(Panel, ADescriptionThatWillNotLoadLeavesTheFlagsAlone) {
  Node& node = NewShader();
  // An unrelated bit already set, which each call must keep.
  int32_t flags = 0x10;
  standin::DescriptionRequest loaded;
  EXPECT_FALSE(standin::CallBuildDescription(node, standin::ToHost(&loaded), &flags));
  // The loaded bit is added even though the base answers false.
  EXPECT_EQ(flags, 0x10 | DESCRIPTION_FLAG_LOADED);

  standin::ClearDescriptions();
  flags = 0x10;
  standin::DescriptionRequest refused;
  standin::TraceStart();
  EXPECT_FALSE(standin::CallBuildDescription(node, standin::ToHost(&refused), &flags));
  const std::vector<standin::TraceEntry> trace = standin::TraceTake();
  // No bit is added, because BuildDescription returned at the failed load.
  EXPECT_EQ(flags, 0x10);
  EXPECT_EQ(refused.Description(), nullptr);
  EXPECT_EQ(standin::CountOf(trace, "DescriptionEntry"), 0);
  EXPECT_EQ(standin::CountOf(trace, "ContainerSetBool"), 0);
  EXPECT_TRUE(standin::BuildPanel(node).empty());
}

}  // namespace
}  // namespace verdanta
