/*
 * Tests the description registry, DescriptionRequest and panel building, mostly through the host
 * library and application tables a plugin would call. TestPlugin provides the resources with the
 * XTest description, and these tests expect its node type kType to be registered already. Panel
 * tests build a node, run BuildPanel on it, and compare labels, values and the hidden and enabled
 * flags for each entry. Registrations go into the one process-wide registry.
 */
#include "standin/scene/descriptions.h"

#include <gtest/gtest.h>

#include "standin/scene/handles.h"
#include "standin/scene/panel.h"
#include "standin/scene/scene_services.h"
#include "standin/testing/test_plugin.h"

namespace standin {
namespace {

class DescriptionTest : public ::testing::Test {
 protected:
  TestPlugin plugin;
  const DescriptionLibrary& library = DescriptionLibraryTable();
  const HostApplicationTable& host = SceneTable();
};

TEST_F(DescriptionTest, RegistrationNeedsResourcesThatHoldTheDescription) {
  auto* resources = reinterpret_cast<HostResource*>(plugin.resources.get());
  EXPECT_TRUE(library.DescriptionRegister(700, "XTest", resources));
  // A failed registration keeps nothing, so loading types 701 to 703 later fails as well.
  EXPECT_FALSE(library.DescriptionRegister(701, "XMissing", resources));
  EXPECT_FALSE(library.DescriptionRegister(702, "XTest", nullptr));
  EXPECT_FALSE(library.DescriptionRegister(703, nullptr, resources));

  DescriptionRequest request;
  EXPECT_TRUE(library.DescriptionLoad(ToHost(&request), 700));
  EXPECT_FALSE(library.DescriptionLoad(ToHost(&request), 701));
  EXPECT_FALSE(library.DescriptionLoad(ToHost(&request), 702));
  EXPECT_FALSE(library.DescriptionLoad(nullptr, 700));
}

TEST_F(DescriptionTest, TheRegisteredCopyOutlivesItsResourceFolder) {
  // Resetting the folder before the load shows that the registry holds its own copy.
  plugin.resources.reset();
  DescriptionRequest request;
  ASSERT_TRUE(request.Load(TestPlugin::kType));
  EXPECT_EQ(request.Description()->FindParameter(TestPlugin::kSeed)->label, "Seed");
}

TEST_F(DescriptionTest, EntriesHoldPropertiesForEveryGroupAndParameter) {
  DescriptionRequest request;
  ParamId spline = OneLevelParamId(TestPlugin::kSpline);
  // Before any load the request has no entries, so even a known id gives null.
  EXPECT_EQ(library.DescriptionEntry(ToHost(&request), &spline), nullptr);  // not loaded
  ASSERT_TRUE(library.DescriptionLoad(ToHost(&request), TestPlugin::kType));
  HostContainer* entry = library.DescriptionEntry(ToHost(&request), &spline);
  ASSERT_NE(entry, nullptr);
  // The flag is set through the host table and read back directly, which shows both paths reach
  // the same Container.
  host.ContainerSetBool(entry, DESCRIPTION_PROPERTY_HIDE, true);
  EXPECT_TRUE(request.Entry(TestPlugin::kSpline)->GetBool(DESCRIPTION_PROPERTY_HIDE, false));
  // Group 1000 also gets an entry, since Load creates one for each group as well as each
  // parameter.
  ParamId group = OneLevelParamId(1000);
  ParamId absent = OneLevelParamId(4242);
  EXPECT_NE(library.DescriptionEntry(ToHost(&request), &group), nullptr);
  EXPECT_EQ(library.DescriptionEntry(ToHost(&request), &absent), nullptr);
  EXPECT_EQ(library.DescriptionFilter(ToHost(&request)), nullptr);
}

TEST_F(DescriptionTest, ParamIdWithinComparesFirstLevels) {
  ParamId color = OneLevelParamId(TestPlugin::kColor, DATA_TYPE_COLOR);
  // The second level's float type does not matter, since only first-level ids are compared.
  ParamId colorRed{2, {{TestPlugin::kColor, DATA_TYPE_COLOR, 0}, {1000, DATA_TYPE_FLOAT, 0}}};
  ParamId seed = OneLevelParamId(TestPlugin::kSeed);
  ParamId none{};
  EXPECT_TRUE(library.ParamIdWithin(&color, &color));
  EXPECT_TRUE(library.ParamIdWithin(&colorRed, &color));
  EXPECT_FALSE(library.ParamIdWithin(&seed, &color));
  EXPECT_FALSE(library.ParamIdWithin(&none, &none));
  EXPECT_FALSE(library.ParamIdWithin(&color, nullptr));
}

TEST_F(DescriptionTest, ThePanelShowsLabelsValuesAndWhatTheNodeHidesAndDisables) {
  std::unique_ptr<Node> node = Node::Create(TestPlugin::kType);
  std::vector<PanelEntry> panel = BuildPanel(*node);
  ASSERT_EQ(panel.size(), 6u);
  struct Expected {
    int32_t id;
    const char* label;
    bool hidden;
    bool enabled;
  };
  const Expected expected[] = {
      {TestPlugin::kScale, "Scale", false, true},  {TestPlugin::kSeed, "Seed", false, true},
      {TestPlugin::kColor, "Colour", false, true}, {TestPlugin::kGradient, "Gradient", false, true},
      {TestPlugin::kSpline, "Height", true, true}, {TestPlugin::kCopy, "Copy", false, false},
  };
  for (size_t i = 0; i < panel.size(); ++i) {
    EXPECT_EQ(panel[i].id, expected[i].id);
    EXPECT_EQ(panel[i].label, expected[i].label);
    EXPECT_EQ(panel[i].hidden, expected[i].hidden) << panel[i].name;
    EXPECT_EQ(panel[i].enabled, expected[i].enabled) << panel[i].name;
  }
  EXPECT_EQ(panel[1].value, Value(int32_t{123}));
  EXPECT_EQ(panel[1].valueType, DATA_TYPE_INT32);
  // The button has no default in the description, so its panel value is empty.
  EXPECT_TRUE(panel[5].value.IsNone());
}

TEST_F(DescriptionTest, AFilteredPanelChangesOnlyTheEntryAskedFor) {
  std::unique_ptr<Node> node = Node::Create(TestPlugin::kType);
  ParamId color = OneLevelParamId(TestPlugin::kColor);
  for (const PanelEntry& entry : BuildPanel(*node, &color)) {
    // With a filter, only the entry asked for takes the node's changes, so the spline hidden
    // elsewhere stays visible here.
    EXPECT_FALSE(entry.hidden) << entry.name;  // the spline's hide was not asked for
  }
  ParamId spline = OneLevelParamId(TestPlugin::kSpline);
  int hidden = 0;
  for (const PanelEntry& entry : BuildPanel(*node, &spline)) hidden += entry.hidden;
  EXPECT_EQ(hidden, 1);
}

TEST_F(DescriptionTest, ANodeWithoutItsOwnBuildDescriptionGetsTheRegisteredOne) {
  auto* resources = reinterpret_cast<HostResource*>(plugin.resources.get());
  // The layer shader node has no BuildDescription of its own, so its panel comes straight from the
  // registered XTest. Nothing is hidden or disabled.
  ASSERT_TRUE(library.DescriptionRegister(NODE_TYPE_LAYER_SHADER, "XTest", resources));
  std::unique_ptr<Node> node = Node::Create(NODE_TYPE_LAYER_SHADER);
  std::vector<PanelEntry> panel = BuildPanel(*node);
  ASSERT_EQ(panel.size(), 6u);
  for (const PanelEntry& entry : panel) EXPECT_TRUE(entry.enabled && !entry.hidden);
  std::unique_ptr<Node> edge = Node::Create(NODE_TYPE_EDGE_GRADIENT_SHADER);
  EXPECT_TRUE(BuildPanel(*edge).empty());  // no description registered
}

}  // namespace
}  // namespace standin
