/*
 * Tests the channel lookup against scenes the fixture builds. Each test makes shaders and layer
 * shaders, places one in a channel of the fixture's material, then asks IsPlaced, IsInChannel,
 * FindChannelShader or FindInLayers about it. Several tests read the host call trace between
 * TraceStart and TraceTake. A count of LayerFirst shows how many layer shaders a search entered,
 * and equal alloc and free counts show it gave back all it took. Controls() makes the host fail
 * allocations or hide a library, for the tests that need the host to refuse.
 */
#include "source/channel_lookup.h"

#include <gtest/gtest.h>

#include <vector>

#include "standin/host/host_memory.h"
#include "standin/scene/handles.h"
#include "standin/testing/editing_fixture.h"
#include "standin/testing/trace_reading.h"

namespace verdanta {
namespace {

using standin::AddLayer;
using standin::CountOf;
using standin::Node;
using standin::ToHost;

class ChannelLookup : public standin::EditingTest {
 protected:
  bool Placed(const Node& node) { return IsPlaced(ToHost(&node)); }

  // Layer shaders nested `levels` deep, each linking the next one `links` times; the last
  // links `node`.
  Node& NestedLayerShaders(int levels, int links, Node& node) {
    // Builds from the bottom up: below starts at the node, and each level's new layer shader
    // becomes the target of the next level. The returned shader is therefore the outermost. With
    // levels 2 and links 2, the outer shader has two layers, each linking one inner shader, and
    // that inner shader has two layers, each linking the node.
    Node* below = &node;
    for (int level = 0; level < levels; ++level) {
      Node& layers = NewLayerShader({});
      for (int link = 0; link < links; ++link) AddLayer(layers, LAYER_KIND_SHADER, 1.0, below);
      below = &layers;
    }
    return *below;
  }

  // Clears all three channels, so a loop case starts with nothing left placed by the case before
  // it.
  void Unplace() {
    for (int32_t channel :
         {MATERIAL_CHANNEL_COLOR, MATERIAL_CHANNEL_BUMP, MATERIAL_CHANNEL_DISPLACEMENT}) {
      standin::LinkChannel(*material, channel, nullptr);
    }
  }
};

TEST_F(ChannelLookup, ANodeInTheColourChannelIsNotPlaced) {
  Node& node = Place(MATERIAL_CHANNEL_COLOR, NewShader());
  // The node is found in the colour channel, yet IsPlaced reads only bump and displacement, so it
  // stays unplaced.
  EXPECT_EQ(ToHost(&node), FindChannelShader(ToHost(&node), MATERIAL_CHANNEL_COLOR));
  EXPECT_FALSE(IsInChannel(ToHost(&node), MATERIAL_CHANNEL_BUMP));
  EXPECT_FALSE(Placed(node));
}

TEST_F(ChannelLookup, ANodeDirectlyInTheBumpOrDisplacementChannelIsPlaced) {
  Node& node = NewShader();
  for (int32_t channel : {MATERIAL_CHANNEL_BUMP, MATERIAL_CHANNEL_DISPLACEMENT}) {
    Unplace();
    // Unplace runs first on each pass, so the displacement pass cannot succeed on the bump link
    // left by the pass before.
    Place(channel, node);
    EXPECT_TRUE(IsInChannel(ToHost(&node), channel)) << channel;
    EXPECT_TRUE(Placed(node)) << channel;
  }
}

TEST_F(ChannelLookup, OnlyTheFirstShaderOfThisTypeInALayerShaderCounts) {
  Node& first = NewShader();
  Node& second = NewShader();
  Node& rim = NewShader(NODE_TYPE_EDGE_GRADIENT_SHADER);
  // The rim shader is of another type and is not a layer shader, so the search passes it without
  // entering it.
  Node& layers = NewLayerShader({nullptr, &rim});
  AddLayer(layers, LAYER_KIND_SHADER);  // links nothing
  // Only shader layers link shaders: a folder that names one anyway is passed over.
  AddLayer(layers, LAYER_KIND_FOLDER)
      ->parameters.Set(LAYER_PARAM_SHADER_LINK, standin::Link(&second));
  AddLayer(layers, LAYER_KIND_ADJUSTMENT);
  // First comes before second in layer order, so the search stops at first. IsPlaced for second
  // then compares it with first and fails.
  AddLayer(layers, LAYER_KIND_SHADER, 1.0, &first);
  AddLayer(layers, LAYER_KIND_SHADER, 1.0, &second);
  Place(MATERIAL_CHANNEL_DISPLACEMENT, layers);

  standin::TraceStart();
  EXPECT_EQ(ToHost(&first), FindChannelShader(ToHost(&first), MATERIAL_CHANNEL_DISPLACEMENT));
  EXPECT_TRUE(Placed(first));
  EXPECT_FALSE(Placed(second));
  const std::vector<standin::TraceEntry> trace = standin::TraceTake();
  // The search reads every layer through one scratch value. Equal DataAlloc and DataFree counts
  // show that value is released after each of the three lookups.
  EXPECT_EQ(CountOf(trace, "DataAlloc"), CountOf(trace, "DataFree")) << "every value given back";
}

TEST_F(ChannelLookup, NestedLayerShadersAreSearchedWhereTheyStand) {
  Node& deep = NewShader();
  Node& later = NewShader();
  Node& rim = NewShader(NODE_TYPE_EDGE_GRADIENT_SHADER);
  Node& inner = NewLayerShader({&rim, nullptr, &deep});
  // Deep sits inside inner, which outer lists before later. Depth-first order reaches deep first,
  // even though later is linked directly by outer.
  Node& outer = NewLayerShader({nullptr, &inner, &later});
  Place(MATERIAL_CHANNEL_BUMP, outer);

  EXPECT_EQ(ToHost(&deep), FindInLayers(ToHost(&outer)));
  EXPECT_TRUE(IsInChannel(ToHost(&deep), MATERIAL_CHANNEL_BUMP));
  EXPECT_FALSE(Placed(later));
}

TEST_F(ChannelLookup, LayerShadersThatLinkBackAreNotSearchedAgain) {
  Node& node = NewShader();
  Node& self = NewLayerShader({});
  // Self links itself. Enter refuses the second visit because self is already in the searched set,
  // so the search ends with null instead of looping.
  AddLayer(self, LAYER_KIND_SHADER, 1.0, &self);
  EXPECT_EQ(nullptr, FindInLayers(ToHost(&self))) << "a cycle of one, nothing behind it";

  Node& a = NewLayerShader({});
  // B links back to a and to self. After the next lines add self to a, a to b and a to node, every
  // layer shader in the group is reachable from every other one.
  Node& b = NewLayerShader({&a, &self});
  AddLayer(self, LAYER_KIND_SHADER, 1.0, &a);
  AddLayer(a, LAYER_KIND_SHADER, 1.0, &b);
  AddLayer(a, LAYER_KIND_SHADER, 1.0, &node);
  Place(MATERIAL_CHANNEL_DISPLACEMENT, self);
  standin::TraceStart();
  EXPECT_EQ(ToHost(&node), FindInLayers(ToHost(&self)));
  // Trace from self: its self link is refused, a is entered, then b is entered. B's links to a and
  // self are refused, so b is finished. A's next layer is the node, and the search returns it
  // after three LayerFirst calls.
  EXPECT_EQ(CountOf(standin::TraceTake(), "LayerFirst"), 3) << "self, a and b, once each";
  EXPECT_TRUE(Placed(node));
  // From b the search enters b and then a. A's link to b is refused, and its next layer reaches
  // the node.
  EXPECT_EQ(ToHost(&node), FindInLayers(ToHost(&b)));

  Node& left = NewLayerShader({});
  Node& right = NewLayerShader({&left});
  // Left and right link each other. From left, both are entered once, the links back are refused,
  // and nothing of this type is found.
  AddLayer(left, LAYER_KIND_SHADER, 1.0, &right);
  // This TraceTake only discards what has been traced so far, so the next count covers this one
  // search alone.
  standin::TraceTake();
  EXPECT_EQ(nullptr, FindInLayers(ToHost(&left)));
  EXPECT_EQ(CountOf(standin::TraceTake(), "LayerFirst"), 2);
  standin::TraceStop();
}

// Each layer shader is searched once however often it is linked, and however deep it sits.
TEST_F(ChannelLookup, EachLayerShaderIsSearchedOnce) {
  struct Case {
    const char* what;
    int levels, links;
  };
  // Without the searched set, a search would enter layer shaders as often as there are paths,
  // links to the power of levels. Matching LayerFirst to levels shows each level is entered
  // exactly once. The 5000-level case also keeps 5000 frames on the search's own stack.
  const Case cases[] = {{"30 levels, each linking the next twice", 30, 2},
                        {"a chain 100 deep", 100, 1},
                        {"5000 levels, each linking the next three times", 5000, 3}};
  for (const Case& c : cases) {
    Unplace();
    Node& node = NewShader();
    Place(MATERIAL_CHANNEL_DISPLACEMENT, NestedLayerShaders(c.levels, c.links, node));
    standin::TraceStart();
    EXPECT_TRUE(Placed(node)) << c.what;
    const std::vector<standin::TraceEntry> trace = standin::TraceTake();
    standin::TraceStop();
    // Once for the displacement channel, where the node is found.
    EXPECT_EQ(CountOf(trace, "LayerFirst"), c.levels) << c.what;
    // At these depths the searched set and the frame stack take host memory. Equal MemoryAlloc and
    // MemoryFree counts show all of it is given back.
    EXPECT_EQ(CountOf(trace, "MemoryAlloc"), CountOf(trace, "MemoryFree")) << c.what;
  }
}

// A search that outgrows its first records and finds no memory for more finds nothing, and
// leaves nothing behind.
TEST_F(ChannelLookup, ASearchWithoutMemoryFindsNothing) {
  Node& node = NewShader();
  // 200 levels is more than the search's first records hold, so the search has to ask the host for
  // more memory, and here every such request fails.
  Place(MATERIAL_CHANNEL_BUMP, NestedLayerShaders(200, 2, node));
  const size_t liveBefore = standin::LiveAllocationCount();
  standin::Controls().failAllocations = true;
  EXPECT_FALSE(Placed(node));
  // The live allocation count is unchanged, so a search that ran out of memory released whatever
  // it did get.
  EXPECT_EQ(standin::LiveAllocationCount(), liveBefore);
  standin::Controls().failAllocations = false;
  // With allocations allowed again, the same scene is placed. The earlier failure therefore came
  // from memory alone.
  EXPECT_TRUE(Placed(node));
  EXPECT_EQ(standin::LiveAllocationCount(), liveBefore);
}

TEST_F(ChannelLookup, OnlyAStandardMaterialOwnerPlacesTheNode) {
  // Linked in the bump channel, but held by a layer shader: the owner is what counts.
  Node& holder = NewShader(NODE_TYPE_LAYER_SHADER);
  // The node is made by hand with the layer shader as its owner. MaterialChannelShader rejects it
  // on the owner's type before it reads any channel, which the zero MaterialChannel count
  // confirms.
  holder.shaders.push_back(Node::Create(standin::kVerdantaNodeType));
  Node& node = *holder.shaders.back();
  node.owner = &holder;
  node.document = document;
  Place(MATERIAL_CHANNEL_BUMP, node);
  standin::TraceStart();
  EXPECT_FALSE(Placed(node));
  EXPECT_EQ(CountOf(standin::TraceTake(), "MaterialChannel"), 0);
  standin::TraceStop();

  // Inserting into the material makes the material the owner, and the bump link placed earlier now
  // counts.
  ASSERT_TRUE(standin::InsertShader(*material, node, nullptr));
  EXPECT_TRUE(Placed(node)) << "once the material owns it";

  Node& loose = document->AddFreeNode(Node::Create(standin::kVerdantaNodeType));
  // A free node has no owner, so MaterialChannelShader returns null at its first check.
  EXPECT_FALSE(Placed(loose)) << "no owner at all";
}

TEST_F(ChannelLookup, WithoutTheLayerLibraryLayerShadersHoldNothing) {
  // The host is reloaded without the layer shader library, and the fixture's document and material
  // are made again under that host before the scene is built.
  host.Unload();
  standin::Controls().missingLibraries = {LIBRARY_LAYER_SHADER};
  host.Load(standin::LinkedVerdanta());
  document = &host.AdoptDocument(std::make_unique<standin::Document>());
  material = &document->AddMaterial(Node::Create(NODE_TYPE_STANDARD_MATERIAL));
  Node& node = NewShader();
  Place(MATERIAL_CHANNEL_DISPLACEMENT, NewLayerShader({&node}));
  EXPECT_FALSE(Placed(node));
}

}  // namespace
}  // namespace verdanta
