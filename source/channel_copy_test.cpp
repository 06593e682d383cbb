// The two copy buttons: a copy linked into the bump or displacement channel of the node's
// material, or the terrain of the copy already there brought into line.
#include "source/channel_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "source/parameter_table.h"
#include "standin/controls/controls.h"
#include "standin/host/host_records.h"
#include "standin/scene/panel.h"
#include "standin/scene/shader_render.h"
#include "standin/testing/editing_fixture.h"

namespace verdanta {
namespace {

using namespace standin;

// The ids this test counts as terrain. They must match the ones the copy filters on, or the
// second-press test sees terrain where it expects the copy's own values.
constexpr int32_t kTerrainIds[] = {VERDANTA_TERRAIN_SCALE,
                                   VERDANTA_TERRAIN_ROUGHNESS,
                                   VERDANTA_TERRAIN_LACUNARITY,
                                   VERDANTA_TERRAIN_DETAIL,
                                   VERDANTA_SEED,
                                   VERDANTA_TERRAIN_GRADIENT};
// Spelled out here so the test checks the exact text shown.
const char kOtherShaderNotice[] =
    "There is another shader already present in the destination channel, which will not be "
    "deleted.";

struct Button {
  int32_t id;
  int32_t channel;
};
// Each command paired with the channel its copy must end up in.
constexpr Button kButtons[] = {{VERDANTA_COPY_TO_BUMP, MATERIAL_CHANNEL_BUMP},
                               {VERDANTA_COPY_TO_DISPLACEMENT, MATERIAL_CHANNEL_DISPLACEMENT}};

// Terrain values other than the defaults, one per copied parameter.
void ReshapeTerrain(Node& node) {
  node.settings.Set(VERDANTA_TERRAIN_SCALE, 0.75);
  node.settings.Set(VERDANTA_TERRAIN_ROUGHNESS, 0.6);
  node.settings.Set(VERDANTA_TERRAIN_LACUNARITY, 2.5);
  node.settings.Set(VERDANTA_TERRAIN_DETAIL, 0.2);
  node.settings.Set(VERDANTA_SEED, int32_t{4711});
  Gradient gradient;
  // Two stops with distinct colours, so a copied gradient differs from the default one.
  gradient.Insert({{0.1, 0.2, 0.3}, 1.0, 0.0, 0.5, 0, GRADIENT_INTERPOLATION_LINEAR});
  gradient.Insert({{0.9, 0.8, 0.7}, 1.0, 1.0, 0.5, 1, GRADIENT_INTERPOLATION_LINEAR});
  node.settings.Set(VERDANTA_TERRAIN_GRADIENT, gradient);
}

// A flat curve at the given height from x 0 to x 1; the heights 0.25 and 0.75 tell the copy's
// spline from the node's.
SplineCurve StraightSpline(double height) {
  SplineCurve curve;
  curve.knots = {{{0, height, 0}, 0, {}, {}}, {{1, height, 0}, 0, {}, {}}};
  return curve;
}

// Only the kinds, so the order of events can be compared as one vector.
std::vector<SceneEvent::Kind> EventKinds(const Document& document) {
  std::vector<SceneEvent::Kind> kinds;
  for (const SceneEvent& event : document.Events()) kinds.push_back(event.kind);
  return kinds;
}

class ChannelCopy : public EditingTest {
 protected:
  // The colour node of most tests: in the colour channel, with its own terrain.
  Node& ColourNode() {
    Node& node = Place(MATERIAL_CHANNEL_COLOR, NewShader());
    ReshapeTerrain(node);
    return node;
  }

  // What a change of the material announces: message 5, a full refresh, a change notice.
  void ExpectAnnounced() {
    const std::vector<SceneEvent>& events = document->Events();
    // ASSERT rather than EXPECT, because the indexing below is only valid when there are exactly
    // three events.
    ASSERT_EQ(EventKinds(*document),
              (std::vector<SceneEvent::Kind>{SceneEvent::Kind::message, SceneEvent::Kind::refresh,
                                             SceneEvent::Kind::change}));
    EXPECT_EQ(events[0].node, material);
    EXPECT_EQ(events[0].code, MATERIAL_MESSAGE_UPDATE);
    EXPECT_EQ(events[1].node, material);
    // The refresh must cover both shaders and preview.
    EXPECT_TRUE(events[1].shaders && events[1].preview);
    EXPECT_EQ(events[2].code, 0);
  }
};

TEST_F(ChannelCopy, OtherCommandsAndMessagesChangeNothing) {
  Node& node = ColourNode();
  const nlohmann::json before = Saved();
  struct Case {
    int32_t type;
    int32_t id;
  };
  // Commands that are not copy buttons, and copy button ids sent under the wrong message type.
  const Case cases[] = {{NODE_MESSAGE_COMMAND, 3003},
                        {NODE_MESSAGE_COMMAND, VERDANTA_TERRAIN_SCALE},
                        {NODE_MESSAGE_COMMAND, 0},
                        {MATERIAL_MESSAGE_UPDATE, VERDANTA_COPY_TO_BUMP},
                        {NODE_MESSAGE_COMMAND + 1, VERDANTA_COPY_TO_DISPLACEMENT}};
  for (const Case& c : cases) {
    // Each must report the message handled while changing nothing.
    EXPECT_TRUE(Press(node, c.id, c.type)) << c.type << " " << c.id;
  }
  // A command with no data at all is handled as well.
  EXPECT_TRUE(CallMessage(node, NODE_MESSAGE_COMMAND, nullptr));
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(document->Events().empty());
}

TEST_F(ChannelCopy, TheFirstPressLinksACopyThatTheMaterialOwns) {
  for (const Button& button : kButtons) {
    SCOPED_TRACE(button.id);
    Node& node = ColourNode();
    // Events from placing the node are cleared, so only the press is counted.
    document->ClearEvents();
    EXPECT_TRUE(Press(node, button.id));

    Node* copy = Linked(button.channel);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &node);
    EXPECT_EQ(copy->type, kVerdantaNodeType);
    EXPECT_EQ(copy->owner, material);
    EXPECT_EQ(copy->document, document);
    // On the first press the whole container is copied, not only the terrain.
    EXPECT_TRUE(copy->settings == node.settings) << "a full copy, not just the terrain";
    EXPECT_EQ(Linked(MATERIAL_CHANNEL_COLOR), &node) << "the node stays where it was";
    EXPECT_EQ(node.owner, material);
    ExpectAnnounced();
    // No notice, because the channel was empty.
    EXPECT_TRUE(host.Records().notices.empty());

    // From now on the copy counts as placed: its own buttons are disabled.
    for (const PanelEntry& entry : BuildPanel(*copy)) {
      if (entry.id == VERDANTA_COPY_TO_BUMP || entry.id == VERDANTA_COPY_TO_DISPLACEMENT) {
        EXPECT_FALSE(entry.enabled) << entry.name;
      }
    }
  }
  // Each of the two loop passes adds one colour node and one copy, which makes four.
  EXPECT_EQ(material->shaders.size(), 4u) << "two colour nodes, one copy each";
}

TEST_F(ChannelCopy, TheSecondPressCopiesTheTerrainOnly) {
  for (const Button& button : kButtons) {
    SCOPED_TRACE(button.id);
    Node& node = ColourNode();
    ASSERT_TRUE(Press(node, button.id));
    Node* copy = Linked(button.channel);
    ASSERT_NE(copy, nullptr);
    // Taken after the first press, so a second copy would raise the count.
    const size_t shaderCount = material->shaders.size();

    // The copy has a height of its own; the node gets new terrain and other settings.
    copy->settings.Set(VERDANTA_HEIGHT_SPLINE, StraightSpline(0.25));
    const Container copyBefore = copy->settings;
    // Scale, seed and gradient are terrain; the height spline, child strength and ice size below
    // are not.
    node.settings.Set(VERDANTA_TERRAIN_SCALE, 3.0);
    node.settings.Set(VERDANTA_SEED, int32_t{99});
    node.settings.Set(VERDANTA_TERRAIN_GRADIENT, Gradient());
    node.settings.Set(VERDANTA_HEIGHT_SPLINE, StraightSpline(0.75));
    node.settings.Set(VERDANTA_CHILD_STRENGTH, 1.5);
    node.settings.Set(VERDANTA_ICE_V0_SIZE, 0.9);
    document->ClearEvents();
    EXPECT_TRUE(Press(node, button.id));

    EXPECT_EQ(Linked(button.channel), copy) << "no second copy";
    EXPECT_EQ(material->shaders.size(), shaderCount);
    // A terrain entry must now equal the node's value, and any other entry must equal what the
    // copy had before the press.
    for (const auto& [id, value] : copy->settings.Entries()) {
      bool terrain =
          std::find(std::begin(kTerrainIds), std::end(kTerrainIds), id) != std::end(kTerrainIds);
      const Value* expected = terrain ? node.settings.Find(id) : copyBefore.Find(id);
      ASSERT_NE(expected, nullptr) << id;
      EXPECT_TRUE(value == *expected) << id << (terrain ? " is terrain" : " is the copy's own");
    }
    // The loop only walks entries the copy still has, so this size check catches one that was
    // lost.
    EXPECT_EQ(copy->settings.Entries().size(), copyBefore.Entries().size());
    ExpectAnnounced();
  }
}

TEST_F(ChannelCopy, ALayerShaderGetsTheTerrainInItsFirstShaderOfThisType) {
  Node& node = ColourNode();
  Node& first = NewShader();
  Node& second = NewShader();
  // The null first layer makes the search skip an empty entry; only the first shader of this type
  // may receive the terrain.
  Node& layers = NewLayerShader({nullptr, &first, &second});
  Place(MATERIAL_CHANNEL_DISPLACEMENT, layers);
  const Container secondBefore = second.settings;
  const size_t shaderCount = material->shaders.size();

  EXPECT_TRUE(Press(node, VERDANTA_COPY_TO_DISPLACEMENT));

  for (int32_t id : kTerrainIds) EXPECT_TRUE(*first.settings.Find(id) == *node.settings.Find(id));
  EXPECT_TRUE(second.settings == secondBefore);
  // The layer shader stays linked and no copy is added.
  EXPECT_EQ(Linked(MATERIAL_CHANNEL_DISPLACEMENT), &layers);
  EXPECT_EQ(material->shaders.size(), shaderCount);
  ExpectAnnounced();
}

TEST_F(ChannelCopy, AnotherShaderInTheChannelStaysInTheMaterialUnlinked) {
  struct Case {
    const char* what;
    int32_t type;
  };
  // A shader of another type, and a layer shader whose only layer is another type, must both be
  // treated as something else in the channel.
  const Case cases[] = {{"edge gradient", NODE_TYPE_EDGE_GRADIENT_SHADER},
                        {"layer shader without one of this type", NODE_TYPE_LAYER_SHADER}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node& node = ColourNode();
    Node& other = Place(MATERIAL_CHANNEL_BUMP, NewShader(c.type));
    if (c.type == NODE_TYPE_LAYER_SHADER) {
      AddLayer(other, LAYER_KIND_SHADER, 1.0, &NewShader(NODE_TYPE_EDGE_GRADIENT_SHADER));
    }
    const size_t shaderCount = material->shaders.size();
    standin::Records().notices.clear();
    document->ClearEvents();

    EXPECT_TRUE(Press(node, VERDANTA_COPY_TO_BUMP));

    Node* copy = Linked(MATERIAL_CHANNEL_BUMP);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, kVerdantaNodeType);
    EXPECT_EQ(copy->owner, material);
    EXPECT_EQ(other.owner, material) << "kept, not deleted";
    // One more shader: the new copy, while the other shader stays.
    EXPECT_EQ(material->shaders.size(), shaderCount + 1);
    ASSERT_EQ(host.Records().notices.size(), 1u);
    EXPECT_EQ(host.Records().notices[0].text, kOtherShaderNotice);
    EXPECT_EQ(host.Records().notices[0].kind, NOTICE_KIND_WARNING);
    const std::vector<SceneEvent::Kind> kinds = EventKinds(*document);
    // Exactly one notice event, so the warning is shown once.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), SceneEvent::Kind::notice), 1);
  }
}

TEST_F(ChannelCopy, NothingChangesWhenTheCopyCannotBeMade) {
  Node& node = ColourNode();
  // A shader of another type is already in bump, so a bump copy that succeeded would warn.
  Place(MATERIAL_CHANNEL_BUMP, NewShader(NODE_TYPE_EDGE_GRADIENT_SHADER));
  const nlohmann::json before = Saved();
  // Counting live nodes catches a clone that was made and then dropped.
  const int64_t liveNodes = LiveNodeCount();
  // From here every clone fails, so both presses reach the early return.
  Controls().failAllNodeCreation = true;
  for (const Button& button : kButtons) EXPECT_TRUE(Press(node, button.id));
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(LiveNodeCount(), liveNodes);
  EXPECT_TRUE(document->Events().empty());
  EXPECT_TRUE(host.Records().notices.empty()) << "nothing was put anywhere";
}

TEST_F(ChannelCopy, ANodeOwnedByNoStandardMaterialPressesInVain) {
  // The held node is owned by a layer shader, and the loose node by nothing; neither owner is a
  // standard material.
  Node& holder = Place(MATERIAL_CHANNEL_COLOR, NewShader(NODE_TYPE_LAYER_SHADER));
  holder.shaders.push_back(Node::Create(kVerdantaNodeType));
  Node& held = *holder.shaders.back();
  held.owner = &holder;
  held.document = document;
  Node& loose = document->AddFreeNode(Node::Create(kVerdantaNodeType));
  const nlohmann::json before = Saved();
  for (Node* node : {&held, &loose}) {
    for (const Button& button : kButtons) EXPECT_TRUE(Press(*node, button.id));
  }
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(document->Events().empty());
  EXPECT_TRUE(host.Records().notices.empty());
}

// ---------------------------------------------------------------- relief

// The node's grey heights in the bump channel: four sub-samples each, with and without a hit.
std::vector<Vector3> BumpHeights(Node& node) {
  // InitRender must succeed, or the samples below would read an unprepared node.
  EXPECT_EQ(ShaderInitRender(node, RenderSetup{}), 0);
  std::vector<Vector3> heights;
  for (int i = 0; i < 64; ++i) {
    // Cell centres of an 8 by 8 grid: i = 9 gives u and v of 1.5 / 8 = 0.1875.
    const Vector3 uv = {(i % 8 + 0.5) / 8, (i / 8 + 0.5) / 8, 0};
    // Maps uv onto -100 to 100 at z 40; a uv of 0.1875 gives -62.5.
    const HitContext hit = {
        {uv.x * 200 - 100, uv.y * 200 - 100, 40}, nullptr, {0, 0, 1}, {0, 0, -1}};
    // Each point is sampled both without a hit and with one.
    for (const HitContext* where : {static_cast<const HitContext*>(nullptr), &hit}) {
      for (int32_t direction = 0; direction < 4; ++direction) {
        ChannelSample sample{};
        sample.position = uv;
        // The channel and the bump direction are packed into the flags, one sample per direction 0
        // to 3, giving 64 × 2 × 4 = 512 heights.
        sample.flags = MATERIAL_CHANNEL_BUMP << CHANNEL_SAMPLE_CHANNEL_SHIFT |
                       direction << CHANNEL_SAMPLE_BUMP_SHIFT;
        sample.hit = where;
        heights.push_back(ShaderSample(node, sample));
      }
    }
  }
  ShaderFreeRender(node);
  return heights;
}

// Exact comparison with no tolerance, so the copy must render identical values.
bool SameHeights(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
  }
  return true;
}

TEST_F(ChannelCopy, TheCopyInTheBumpChannelHasTheReliefOfTheColourNode) {
  Node& node = ColourNode();
  ASSERT_TRUE(Press(node, VERDANTA_COPY_TO_BUMP));
  Node* copy = Linked(MATERIAL_CHANNEL_BUMP);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(SameHeights(BumpHeights(*copy), BumpHeights(node)));

  node.settings.Set(VERDANTA_SEED, int32_t{31337});
  node.settings.Set(VERDANTA_TERRAIN_SCALE, 1.25);
  // Proves that the new settings change the relief, so the equality after the next press shows the
  // terrain was copied again.
  ASSERT_FALSE(SameHeights(BumpHeights(*copy), BumpHeights(node))) << "new terrain";
  ASSERT_TRUE(Press(node, VERDANTA_COPY_TO_BUMP));
  EXPECT_TRUE(SameHeights(BumpHeights(*copy), BumpHeights(node)));
}

}  // namespace
}  // namespace verdanta
