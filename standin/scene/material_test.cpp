/*
 * Tests the standard material and the layer shader through the host application table and the
 * layer library a module sees. It covers channel lookups, ownership and order of inserted shaders,
 * walking layers to a linked shader, link resolution by document, type and liveness, recorded
 * events, moving shaders between materials, container access and parameter ids. The fixture builds
 * its tree inside a document so that owner and document queries have answers.
 */
#include "standin/scene/material.h"

#include <gtest/gtest.h>

#include "standin/scene/document.h"
#include "standin/scene/handles.h"
#include "standin/scene/layer_shader.h"
#include "standin/scene/scene_services.h"
#include "standin/testing/test_plugin.h"

namespace standin {
namespace {

// A material whose displacement channel holds a layer shader of an image layer, a folder
// and a shader layer with the plug-in node; its colour channel holds the plug-in directly.
class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    material = &document.AddMaterial(Node::Create(NODE_TYPE_STANDARD_MATERIAL));
    // Each insertion names the previous shader, so the list ends up planet, inner, layers.
    planet = InsertShader(*material, Node::Create(TestPlugin::kType), nullptr);
    inner = InsertShader(*material, Node::Create(TestPlugin::kType), planet);
    layers = InsertShader(*material, Node::Create(NODE_TYPE_LAYER_SHADER), inner);
    AddLayer(*layers, LAYER_KIND_IMAGE);
    AddLayer(*layers, LAYER_KIND_FOLDER);
    // The shader layer links inner at half opacity; the image and folder layers carry no link.
    AddLayer(*layers, LAYER_KIND_SHADER, 0.5, inner);
    LinkChannel(*material, MATERIAL_CHANNEL_COLOR, planet);
    LinkChannel(*material, MATERIAL_CHANNEL_DISPLACEMENT, layers);
  }

  HostNode* ShaderOfChannel(Node* node, int32_t channel) {
    // Composes the two host calls, as a module would, to read which shader a channel links.
    return host.ChannelShader(host.MaterialChannel(ToHost(node), channel));
  }

  TestPlugin plugin;
  const HostApplicationTable& host = SceneTable();
  const LayerShaderLibrary& layerLibrary = LayerShaderLibraryTable();
  Document document;
  Node* material = nullptr;
  Node* planet = nullptr;
  Node* inner = nullptr;
  Node* layers = nullptr;
};

TEST_F(MaterialTest, ChannelsAnswerTheShadersTheirLinksName) {
  EXPECT_EQ(ShaderOfChannel(material, MATERIAL_CHANNEL_COLOR), ToHost(planet));
  EXPECT_EQ(ShaderOfChannel(material, MATERIAL_CHANNEL_DISPLACEMENT), ToHost(layers));
  EXPECT_EQ(ShaderOfChannel(material, MATERIAL_CHANNEL_BUMP), nullptr);  // empty
  // Numbers around the valid channels, and a negative one, find no channel.
  for (int32_t other : {1, 5, 7, 10, 12, -1}) {
    EXPECT_EQ(host.MaterialChannel(ToHost(material), other), nullptr) << other;
  }
  // A shader has no channels, even for a valid number.
  EXPECT_EQ(host.MaterialChannel(ToHost(planet), MATERIAL_CHANNEL_COLOR), nullptr);

  // the module links a channel through the material's container
  host.ContainerSetLink(host.NodeContainer(ToHost(material)), MATERIAL_LINK_BUMP, ToHost(inner));
  // The channel reads the same settings entry the container wrote, so the link shows up at once.
  EXPECT_EQ(ShaderOfChannel(material, MATERIAL_CHANNEL_BUMP), ToHost(inner));
}

TEST_F(MaterialTest, EveryShaderOfTheTreeIsOwnedByTheMaterial) {
  for (Node* shader : {planet, inner, layers}) {
    EXPECT_EQ(host.NodeOwner(ToHost(shader)), ToHost(material));
    EXPECT_EQ(host.NodeDocument(ToHost(shader)), ToHost(&document));
  }
  // A material the document holds at top level has no owner.
  EXPECT_EQ(host.NodeOwner(ToHost(material)), nullptr);
  EXPECT_EQ(host.NodeType(ToHost(material)), NODE_TYPE_STANDARD_MATERIAL);
  ASSERT_EQ(material->shaders.size(), 3u);
  EXPECT_EQ(material->shaders[0].get(), planet);  // each inserted after its predecessor
  EXPECT_EQ(material->shaders[2].get(), layers);
}

TEST_F(MaterialTest, TheLayerWalkReachesTheShaderBehindOtherKinds) {
  std::vector<int32_t> kinds;
  HostNode* found = nullptr;
  HostDataValue* value = host.DataAlloc();
  for (HostLayer* layer = layerLibrary.LayerFirst(ToHost(layers)); layer;
       layer = layerLibrary.LayerNext(layer)) {
    kinds.push_back(layerLibrary.LayerKind(layer));
    if (layerLibrary.LayerKind(layer) != LAYER_KIND_SHADER) {
      // Non-shader layers have no link parameter, so the lookup fails rather than yielding an
      // empty link.
      EXPECT_FALSE(layerLibrary.LayerParam(layer, LAYER_PARAM_SHADER_LINK, value));
      continue;
    }
    ASSERT_TRUE(layerLibrary.LayerParam(layer, LAYER_PARAM_SHADER_LINK, value));
    ASSERT_EQ(host.DataType(value), DATA_TYPE_LINK);
    auto* link = static_cast<HostLink*>(host.DataCustom(value, DATA_TYPE_LINK));
    // Resolving in the layer shader's document finds inner, the node the shader layer linked.
    found = host.LinkTarget(link, host.NodeDocument(ToHost(layers)), 0);
  }
  host.DataFree(value);
  EXPECT_EQ(kinds, (std::vector<int32_t>{LAYER_KIND_IMAGE, LAYER_KIND_FOLDER, LAYER_KIND_SHADER}));
  EXPECT_EQ(found, ToHost(inner));
  EXPECT_EQ(layerLibrary.LayerFirst(ToHost(planet)), nullptr);  // no layer shader
  EXPECT_EQ(layerLibrary.LayerFirst(nullptr), nullptr);
  EXPECT_EQ(layerLibrary.LayerKind(nullptr), 0);
}

TEST_F(MaterialTest, LinksResolveOnlyToLiveNodesOfTheDocumentAndType) {
  // A standalone link value; its HostLink handle is read from the value's custom data.
  Value value{Link(inner)};
  const auto* link = reinterpret_cast<const HostLink*>(value.Custom(DATA_TYPE_LINK));
  Document other;
  EXPECT_EQ(host.LinkTarget(link, ToHost(&document), 0), ToHost(inner));
  // A null document, like type 0, does not restrict the lookup.
  EXPECT_EQ(host.LinkTarget(link, nullptr, 0), ToHost(inner));
  EXPECT_EQ(host.LinkTarget(link, ToHost(&document), TestPlugin::kType), ToHost(inner));
  EXPECT_EQ(host.LinkTarget(link, ToHost(&document), NODE_TYPE_LAYER_SHADER), nullptr);
  // inner belongs to the first document, so the other one finds nothing.
  EXPECT_EQ(host.LinkTarget(link, ToHost(&other), 0), nullptr);

  // Freeing inner makes both this link and the layer's link resolve to null.
  host.NodeFree(ToHost(inner));
  EXPECT_EQ(host.LinkTarget(link, ToHost(&document), 0), nullptr);
  EXPECT_EQ(LayerShader(*layers->layers[2]), nullptr);
}

TEST_F(MaterialTest, MessagesRefreshesNotificationsAndNoticesAreRecorded) {
  SetActiveDocument(&document);
  TestPlugin::Calls().clear();
  // Events land in call order: message, refresh, change, notice, message. The change and notice
  // reach this document only because it is active.
  EXPECT_TRUE(host.NodeMessage(ToHost(material), MATERIAL_MESSAGE_UPDATE, nullptr));
  host.MaterialRefresh(ToHost(material), true, false);
  RecordChangeNotify(0);
  RecordNotice("Careful.", NOTICE_KIND_WARNING);
  EXPECT_TRUE(host.NodeMessage(ToHost(planet), 77, nullptr));

  const std::vector<SceneEvent>& events = document.Events();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].kind, SceneEvent::Kind::message);
  EXPECT_EQ(events[0].node, material);
  EXPECT_EQ(events[0].code, MATERIAL_MESSAGE_UPDATE);
  EXPECT_EQ(events[1].kind, SceneEvent::Kind::refresh);
  EXPECT_TRUE(events[1].shaders);
  EXPECT_FALSE(events[1].preview);
  EXPECT_EQ(events[2].kind, SceneEvent::Kind::change);
  EXPECT_EQ(events[3].kind, SceneEvent::Kind::notice);
  EXPECT_EQ(events[3].text, "Careful.");
  EXPECT_EQ(events[3].code, NOTICE_KIND_WARNING);
  EXPECT_EQ(events[4].node, planet);
  // a message to a plug-in node reaches its callback as well
  EXPECT_EQ(TestPlugin::Calls(), (std::vector<std::string>{"Message 77"}));
  // Leaves no active document for the tests that follow.
  SetActiveDocument(nullptr);
}

TEST_F(MaterialTest, InsertingMovesAShaderBetweenMaterialsAndRefusesMaterials) {
  Node& second = document.AddMaterial(Node::Create(NODE_TYPE_STANDARD_MATERIAL));
  // Moving inner takes it out of the first material, so 3 shaders become 2 there and 1 here.
  EXPECT_TRUE(InsertShader(second, *inner, nullptr));
  EXPECT_EQ(inner->owner, &second);
  EXPECT_EQ(material->shaders.size(), 2u);
  EXPECT_EQ(second.shaders.size(), 1u);

  // Refused inserts change nothing: no material is added, and layers keeps its owner.
  EXPECT_FALSE(InsertShader(*material, second, nullptr));  // a material is no shader
  EXPECT_FALSE(InsertShader(*planet, *layers, nullptr));   // nor does a shader hold shaders
  EXPECT_EQ(document.Materials().size(), 2u);
  EXPECT_EQ(layers->owner, material);
}

TEST_F(MaterialTest, ContainerEntriesReachTheNodesSettings) {
  HostContainer* settings = host.NodeContainer(ToHost(planet));
  host.ContainerSetFloat(settings, 1, 0.25);
  host.ContainerSetInt32(settings, 2, -3);
  // A non-zero int such as 5 reads back as true.
  host.ContainerSetBool(settings, 3, 5);
  host.ContainerSetVector(settings, 4, {1, 2, 3});
  EXPECT_EQ(planet->settings.GetFloat(1, 0), 0.25);
  EXPECT_EQ(host.ContainerGetInt32(settings, 2, 0), -3);
  EXPECT_TRUE(planet->settings.GetBool(3, false));
  EXPECT_EQ(host.ContainerGetVector(settings, 4, {}).y, 2.0);
  // Entries are typed, so the Int32 stored under 2 is not read as a float and the default comes
  // back.
  EXPECT_EQ(host.ContainerGetFloat(settings, 2, 9.5), 9.5);  // an Int32 is no float
  EXPECT_EQ(host.ContainerGetFloat(nullptr, 1, 9.5), 9.5);

  // The plug-in node starts with a gradient under kGradient.
  const HostDataValue* gradient = host.ContainerGetData(settings, TestPlugin::kGradient);
  ASSERT_EQ(host.DataType(gradient), DATA_TYPE_GRADIENT);
  HostDataValue* empty = host.DataAlloc();
  // Setting an empty value removes the entry rather than storing an empty one.
  host.ContainerSetData(settings, TestPlugin::kGradient, empty);  // an empty value clears
  host.DataFree(empty);
  EXPECT_EQ(host.ContainerGetData(settings, TestPlugin::kGradient), nullptr);
}

TEST_F(MaterialTest, ParametersAreReadAndWrittenByOneLevelId) {
  // A ParamId is a depth followed by that many levels; these entries answer only one-level ids.
  ParamId seed{1, {{TestPlugin::kSeed, 0, 0}}};
  HostDataValue* value = host.DataAlloc();
  ASSERT_TRUE(host.NodeParamGet(ToHost(planet), &seed, value, 0));
  EXPECT_EQ(host.DataType(value), DATA_TYPE_INT32);
  // Copies planet's seed value to inner.
  ASSERT_TRUE(host.NodeParamSet(ToHost(inner), &seed, value, 0));

  ParamId absent{1, {{4242, 0, 0}}};
  ParamId deep{2, {{TestPlugin::kColor, 0, 0}, {1000, 0, 0}}};
  EXPECT_FALSE(host.NodeParamGet(ToHost(planet), &absent, value, 0));
  EXPECT_FALSE(host.NodeParamGet(ToHost(planet), &deep, value, 0));
  HostDataValue* empty = host.DataAlloc();
  // An empty value is refused, and the seed keeps 123.
  EXPECT_FALSE(host.NodeParamSet(ToHost(planet), &seed, empty, 0));
  EXPECT_EQ(planet->settings.GetInt32(TestPlugin::kSeed, 0), 123);
  host.DataFree(empty);
  host.DataFree(value);
}

}  // namespace
}  // namespace standin
