/*
 * Checks node lifetimes against a test plug-in that records each callback it receives. The tests
 * cover creation order, the failure paths, host-level refusals driven by the test controls,
 * cloning, freeing a shader held by a material, short registration records and the registry's
 * lifetime. The fixture resets the controls before and after each test, so a refusal set in one
 * test cannot leak into another.
 */
#include "standin/scene/node.h"

#include <gtest/gtest.h>

#include "standin/controls/controls.h"
#include "standin/scene/document.h"
#include "standin/scene/handles.h"
#include "standin/scene/material.h"
#include "standin/testing/test_plugin.h"

namespace standin {
namespace {

using Calls = std::vector<std::string>;

class PluginNodeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetControls(); }
  void TearDown() override { ResetControls(); }

  TestPlugin plugin;
  const HostApplicationTable& host = SceneTable();
};

TEST_F(PluginNodeTest, CreationAllocatesThenInitsAndDestructionFreesThenDestructs) {
  // The counter is process-wide, so each test compares against the count it started with.
  int64_t live = LiveNodeCount();
  std::unique_ptr<Node> node = Node::Create(TestPlugin::kType);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(LiveNodeCount(), live + 1);
  // Both calls happen inside Node::Create, with Allocate first.
  EXPECT_EQ(TestPlugin::Calls(), (Calls{"Allocate", "Init"}));
  EXPECT_EQ(node->settings.GetInt32(TestPlugin::kSeed, 0), 123);
  EXPECT_EQ(node->owner, nullptr);
  EXPECT_EQ(node->document, nullptr);

  // Resetting the pointer runs the destructor, which adds Free and then Destruct.
  node.reset();
  EXPECT_EQ(TestPlugin::Calls(), (Calls{"Allocate", "Init", "Free", "Destruct"}));
  EXPECT_EQ(LiveNodeCount(), live);
}

TEST_F(PluginNodeTest, AFailedAllocateOrInitMakesNoNodeAndLeavesNothing) {
  int64_t live = LiveNodeCount();
  TestPlugin::failAllocate = true;
  // A failed Allocate returns before any node holds an object, so no Free or Destruct follows.
  EXPECT_EQ(Node::Create(TestPlugin::kType), nullptr);
  EXPECT_EQ(TestPlugin::Calls(), (Calls{"Allocate"}));

  TestPlugin::Calls().clear();
  TestPlugin::failAllocate = false;
  TestPlugin::failInit = true;
  EXPECT_EQ(Node::Create(TestPlugin::kType), nullptr);
  // A failed Init still ends with Free and Destruct, because the node already holds the object
  // when Create drops it.
  EXPECT_EQ(TestPlugin::Calls(), (Calls{"Allocate", "Init", "Free", "Destruct"}));
  EXPECT_EQ(LiveNodeCount(), live);
}

TEST_F(PluginNodeTest, UnknownTypesMakeNoNode) {
  EXPECT_EQ(Node::Create(4242), nullptr);
  EXPECT_EQ(host.ShaderNodeAlloc(4242), nullptr);
  EXPECT_EQ(host.ShaderNodeAlloc(NODE_TYPE_STANDARD_MATERIAL), nullptr);  // no shader
}

TEST_F(PluginNodeTest, TheTestControlsRefuseCreationAndCloning) {
  std::unique_ptr<Node> original = Node::Create(NODE_TYPE_EDGE_GRADIENT_SHADER);
  Controls().failNodeTypes = {NODE_TYPE_EDGE_GRADIENT_SHADER};
  EXPECT_EQ(host.ShaderNodeAlloc(NODE_TYPE_EDGE_GRADIENT_SHADER), nullptr);
  // The clone is refused too, because it goes through creating a node of the same type.
  EXPECT_EQ(host.NodeClone(ToHost(original.get()), 0, nullptr), nullptr);
  HostNode* layer = host.ShaderNodeAlloc(NODE_TYPE_LAYER_SHADER);
  // Only the listed type is refused; a layer shader is still made and then freed.
  EXPECT_NE(layer, nullptr);
  host.NodeFree(layer);

  ResetControls();
  Controls().failAllNodeCreation = true;
  EXPECT_EQ(host.ShaderNodeAlloc(NODE_TYPE_LAYER_SHADER), nullptr);
  EXPECT_EQ(host.ShaderNodeAlloc(TestPlugin::kType), nullptr);
  EXPECT_TRUE(TestPlugin::Calls().empty());  // refused before the module is asked
}

TEST_F(PluginNodeTest, CloneIsANewInitedNodeWithTheSettingsCopiedAndNoOwner) {
  auto document = std::make_unique<Document>();
  Node& material = document->AddMaterial(Node::Create(NODE_TYPE_STANDARD_MATERIAL));
  Node* original = InsertShader(material, Node::Create(TestPlugin::kType), nullptr);
  original->settings.Set(TestPlugin::kSeed, int32_t{7});
  original->settings.Set(77, 1.5);
  TestPlugin::Calls().clear();

  // NodeClone runs Create for Allocate and Init, then the plug-in's CopyInto.
  Node* copy = FromHost(host.NodeClone(ToHost(original), 0, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(TestPlugin::Calls(), (Calls{"Allocate", "Init", "CopyInto"}));
  EXPECT_EQ(copy->type, TestPlugin::kType);
  EXPECT_EQ(copy->settings, original->settings);
  EXPECT_EQ(copy->owner, nullptr);
  EXPECT_EQ(copy->document, nullptr);
  // Each node has its own plug-in object, while the settings compare equal.
  EXPECT_NE(copy->pluginObject, original->pluginObject);

  // Inserting gives the clone the material as its owner and the material's document as its
  // document.
  host.MaterialInsertShader(ToHost(&material), ToHost(copy), nullptr);
  EXPECT_EQ(copy->owner, &material);
  EXPECT_EQ(copy->document, document.get());
  ASSERT_EQ(material.shaders.size(), 2u);
  EXPECT_EQ(material.shaders[0].get(), copy);  // no predecessor: first
}

TEST_F(PluginNodeTest, NodeFreeTakesAnInsertedShaderOutOfItsMaterial) {
  Document document;
  Node& material = document.AddMaterial(Node::Create(NODE_TYPE_STANDARD_MATERIAL));
  Node* first = InsertShader(material, Node::Create(NODE_TYPE_LAYER_SHADER), nullptr);
  // The second shader goes after the first, and the bump channel then links it.
  Node* second = InsertShader(material, Node::Create(TestPlugin::kType), first);
  LinkChannel(material, MATERIAL_CHANNEL_BUMP, second);
  int64_t live = LiveNodeCount();

  // Freeing the shader takes it out of the material before deleting it, and the bump channel no
  // longer resolves to it.
  host.NodeFree(ToHost(second));
  EXPECT_EQ(LiveNodeCount(), live - 1);
  ASSERT_EQ(material.shaders.size(), 1u);
  EXPECT_EQ(material.shaders[0].get(), first);
  EXPECT_EQ(ChannelShader(*MaterialChannel(material, MATERIAL_CHANNEL_BUMP)), nullptr);
}

TEST(PluginTypes, ShortRecordsReadAsDefaultsAndTakenIdsAreRefused) {
  NodeRegistration registration = TestPlugin::Registration();
  // a module that knows only the first seven callbacks
  registration.callbacks.size = offsetof(NodeCallbacks, Message) + sizeof(void*);
  ASSERT_TRUE(RegisterPluginType(9001, "Short", registration, 1));
  auto type = FindPluginType(9001);
  ASSERT_NE(type, nullptr);
  EXPECT_NE(type->registration.callbacks.Message, nullptr);
  EXPECT_EQ(type->registration.callbacks.BuildDescription, nullptr);
  EXPECT_EQ(type->registration.callbacks.Output, nullptr);
  EXPECT_EQ(type->name, "Short");
  EXPECT_EQ(type->apiVersion, 1);

  // An id that is already taken is refused, even with a full record.
  EXPECT_FALSE(RegisterPluginType(9001, "Again", TestPlugin::Registration(), 1));
  EXPECT_FALSE(RegisterPluginType(NODE_TYPE_LAYER_SHADER, "Built-in", registration, 1));
  NodeRegistration noAllocator = TestPlugin::Registration();
  noAllocator.Allocate = nullptr;
  EXPECT_FALSE(RegisterPluginType(9002, "Empty", noAllocator, 1));
  NodeRegistration tiny = TestPlugin::Registration();
  // With a record size of one int32_t the allocator lies outside the copied bytes, so it reads as
  // null and the type is refused.
  tiny.size = sizeof(int32_t);  // not even the allocator
  EXPECT_FALSE(RegisterPluginType(9003, "Tiny", tiny, 1));

  // Clearing removes every registered type.
  ClearPluginTypes();
  EXPECT_EQ(FindPluginType(9001), nullptr);
}

TEST_F(PluginNodeTest, ANodeOutlivesTheRegistryItsTypeCameFrom) {
  std::unique_ptr<Node> node = Node::Create(TestPlugin::kType);
  ClearPluginTypes();
  // The node's shared pointer keeps its PluginType, and with it the callbacks, alive after the
  // registry is cleared.
  node.reset();  // still reaches its Free and Destruct
  EXPECT_EQ(TestPlugin::Calls(), (Calls{"Allocate", "Init", "Free", "Destruct"}));
}

}  // namespace
}  // namespace standin
