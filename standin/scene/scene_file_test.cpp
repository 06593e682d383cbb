/*
 * Tests the scene file reader and writer, using documents built from the planet scene and the test
 * plug-in. The fixture builds one rich scene, and LoadFailure turns an InputError from LoadScene
 * into its message, so each test can compare the whole text: the "scene.json: " prefix, a
 * JSON-pointer place and the reason. The tests check that a save, load and save again gives the
 * same text down to the last digit of each double. They also check that Init runs before stored
 * values apply, that each bad document fails with no node left alive, the size limits on spheres,
 * warnings for values outside a panel's range, saves to disk that are whole or untouched, and
 * presets that apply whole or not at all.
 */
#include "standin/scene/scene_file.h"

#include <gtest/gtest.h>

#include "standin/resources/input_error.h"
#include "standin/resources/input_warning.h"
#include "standin/scene/layer_shader.h"
#include "standin/scene/material.h"
#include "standin/scene/planet_scene.h"
#include "standin/testing/temporary_folder.h"
#include "standin/testing/test_plugin.h"

namespace standin {
namespace {

// Each test gets its own TestPlugin member, whose recorded Calls the tests clear and then inspect.
class SceneFileTest : public ::testing::Test {
 protected:
  // The planet scene, plus a displacement channel holding a layer shader whose layers are an
  // image, a copy of the planet and an edge gradient, and a sphere drawn with the material.
  std::unique_ptr<Document> RichScene() {
    std::unique_ptr<Document> document = NewPlanetScene();
    Node& material = *document->Materials()[0];
    Node& planet = *material.shaders[0];
    // Seed 7 differs from the 123 that a new planet scene holds, so a round trip that dropped it
    // would show.
    planet.settings.Set(TestPlugin::kSeed, int32_t{7});
    // 0.1 + 0.2 is 0.30000000000000004 as a double, so saving must write all its significant
    // digits for the reloaded value and the dumped text to match.
    planet.settings.Set(TestPlugin::kScale, 0.1 + 0.2);  // not a short decimal
    // Each insert lands after the shader given, so the list runs planet, copy, rim, layers: the
    // indices 0 to 3 that the failure cases patch.
    Node* copy = InsertShader(material, CloneNode(planet), &planet);
    Node* edge = InsertShader(material, Node::Create(NODE_TYPE_EDGE_GRADIENT_SHADER), copy);
    edge->name = "rim";
    Node* layers = InsertShader(material, Node::Create(NODE_TYPE_LAYER_SHADER), edge);
    // The image layer links no shader and keeps the default opacity.
    AddLayer(*layers, LAYER_KIND_IMAGE);
    // The copy is linked by a layer and not by a channel, so loading must resolve the layer's
    // shader id as well as the channel ids.
    AddLayer(*layers, LAYER_KIND_SHADER, 0.3, copy);
    AddLayer(*layers, LAYER_KIND_SHADER, 1.0, edge);
    LinkChannel(material, MATERIAL_CHANNEL_DISPLACEMENT, layers);
    Node& sphere = document->AddObject(Node::Create(NODE_TYPE_SPHERE_OBJECT));
    sphere.name = "World";
    // The z offset is tiny but allowed, since only the offset's distance from the origin is
    // checked against 1e+30; it also tests that very small doubles are kept exactly.
    sphere.globalMatrix.off = {1.5, -2, 1e-300};
    // The object refers to its material by link; the saved form uses the material's name, as the
    // "no material is named" failure shows.
    sphere.material = Link(&material);
    return document;
  }

  // Returns "loaded" when LoadScene throws nothing, and the document it made is dropped.
  // Exceptions other than InputError pass through and fail the test.
  std::string LoadFailure(const nlohmann::json& scene) {
    try {
      LoadScene(scene, "scene.json");
    } catch (const InputError& error) {
      return error.what();
    }
    return "loaded";
  }

  TestPlugin plugin;
};

TEST_F(SceneFileTest, ANewPlanetSceneHoldsTheInitedShaderInTheColourChannel) {
  std::unique_ptr<Document> document = NewPlanetScene();
  ASSERT_EQ(document->Materials().size(), 1u);
  Node& material = *document->Materials()[0];
  ASSERT_EQ(material.shaders.size(), 1u);
  // The colour channel's shader must be the very node that heads the material's shader list, not a
  // copy of it.
  Node* planet = ChannelShader(*MaterialChannel(material, MATERIAL_CHANNEL_COLOR));
  ASSERT_EQ(planet, material.shaders[0].get());
  EXPECT_EQ(planet->type, kVerdantaNodeType);
  EXPECT_EQ(planet->owner, &material);
  EXPECT_EQ(planet->document, document.get());
  EXPECT_EQ(planet->settings.GetInt32(TestPlugin::kSeed, 0), 123);

  nlohmann::json saved = SaveScene(*document);
  // The channel names its shader by the id "s1" that the shader list gives it.
  EXPECT_EQ(saved["materials"][0]["channels"], (nlohmann::json{{"color", "s1"}}));
  EXPECT_EQ(saved["materials"][0]["shaders"][0]["parameters"]["P_SEED"], 123);
  // The two gradient knots come from Init, because nothing in the scene sets them.
  EXPECT_EQ(saved["materials"][0]["shaders"][0]["parameters"]["P_GRADIENT"]["knots"].size(), 2u);
}

TEST_F(SceneFileTest, NoPlanetSceneWithoutThePlanetShader) {
  // With the plug-in types cleared, the planet shader type cannot be created, so NewPlanetScene
  // throws rather than returning a scene without it.
  ClearPluginTypes();
  EXPECT_THROW(NewPlanetScene(), std::runtime_error);
}

TEST_F(SceneFileTest, SavingALoadedSceneGivesTheSameDocumentBack) {
  nlohmann::json saved = SaveScene(*RichScene());
  std::unique_ptr<Document> loaded = LoadScene(saved, "scene.json");
  EXPECT_EQ(SaveScene(*loaded), saved);
  // Equality of the JSON values compares numbers in memory; comparing the dumps also checks the
  // text a file would hold.
  EXPECT_EQ(SaveScene(*loaded).dump(), saved.dump());  // exact doubles, same order

  Node& material = *loaded->Materials()[0];
  Node* layers = ChannelShader(*MaterialChannel(material, MATERIAL_CHANNEL_DISPLACEMENT));
  ASSERT_NE(layers, nullptr);
  ASSERT_EQ(layers->layers.size(), 3u);
  EXPECT_EQ(layers->layers[0]->kind, LAYER_KIND_IMAGE);
  EXPECT_EQ(layers->layers[1]->opacity, 0.3);
  Node* copy = LayerShader(*layers->layers[1]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->owner, &material);
  EXPECT_EQ(copy->settings.GetFloat(TestPlugin::kScale, 0), 0.1 + 0.2);
  EXPECT_EQ(LayerShader(*layers->layers[2])->name, "rim");
  const Node& sphere = *loaded->Objects()[0];
  EXPECT_EQ(sphere.material.Target(), &material);
  EXPECT_EQ(sphere.globalMatrix.off.z, 1e-300);
  // The radius was never set, so 100 is the sphere's default, and it is kept through the save and
  // load.
  EXPECT_EQ(sphere.radius, 100.0);
}

TEST_F(SceneFileTest, LoadingInitsEachNodeBeforeItsStoredValuesApply) {
  nlohmann::json saved = SaveScene(*NewPlanetScene());
  // The stored parameters are cut down to two keys, and P_SCALE is given the integer 2 where a
  // float is expected.
  saved["materials"][0]["shaders"][0]["parameters"] = {{"P_SEED", 9}, {"P_SCALE", 2}};
  TestPlugin::Calls().clear();
  std::unique_ptr<Document> loaded = LoadScene(saved, "scene.json");
  // One Allocate and one Init for the single plug-in node: the stored values are applied after
  // Init, with no second Init.
  EXPECT_EQ(TestPlugin::Calls(), (std::vector<std::string>{"Allocate", "Init"}));
  const Node& planet = *loaded->Materials()[0]->shaders[0];
  EXPECT_EQ(planet.settings.GetInt32(TestPlugin::kSeed, 0), 9);
  EXPECT_EQ(planet.settings.GetFloat(TestPlugin::kScale, 0), 2.0);      // an integer for a float
  // P_COLOR is not in the stored parameters, so it keeps the value Init gave it.
  EXPECT_EQ(planet.settings.GetVector(TestPlugin::kColor, {}).z, 0.3);  // kept from Init
}

TEST_F(SceneFileTest, BadDocumentsNameFileAndPlaceAndLeaveNothingBehind) {
  // Each case applies a JSON Patch (RFC 6902) to a good document through nlohmann's patch, so
  // exactly one thing is wrong at a time.
  const nlohmann::json good = SaveScene(*RichScene());
  // Index 0 is the planet shader and index 3 is the layer shader, in the order RichScene inserted
  // them.
  const std::string shader = "/materials/0/shaders/0";
  const std::string layers = "/materials/0/shaders/3";
  struct Case {
    const char* what;
    nlohmann::json patch;
    std::string failure;
  };
  auto replace = [](const std::string& path, const nlohmann::json& value) {
    return nlohmann::json{{{"op", "replace"}, {"path", path}, {"value", value}}};
  };
  auto add = [](const std::string& path, const nlohmann::json& value) {
    return nlohmann::json{{{"op", "add"}, {"path", path}, {"value", value}}};
  };
  // The last two cases give one parameter twice. A plug-in parameter given by name and by id is
  // reported at its name. A built-in parameter keyed "01003" as well as "1003" is reported at the
  // plain id, because both keys read as the same number.
  const Case cases[] = {
      {"another format", replace("/format", "image"), "/format: not a verdanta-scene document"},
      {"a later version", replace("/version", 2), "/version: version 2 is not known"},
      {"materials not a list", replace("/materials", 1),
       "/materials: expected an array, found a number"},
      {"unknown parameter name", add(shader + "/parameters/P_SEEED", 1),
       shader + "/parameters/P_SEEED: node type 1064031 has no parameter \"P_SEEED\""},
      {"integer parameter given a fraction", replace(shader + "/parameters/P_SEED", 7.5),
       shader + "/parameters/P_SEED: expected an integer, found a fraction"},
      {"colour given a number", replace(shader + "/parameters/P_COLOR", 1),
       shader + "/parameters/P_COLOR: expected three numbers [x, y, z]"},
      {"gradient given a spline",
       replace(shader + "/parameters/P_GRADIENT", {{"knots", nlohmann::json::array()}}),
       shader + "/parameters/P_GRADIENT: the key \"mode\" is missing"},
      {"a value for a button", add(shader + "/parameters/P_COPY", 1),
       shader + "/parameters/P_COPY: a parameter of this type has no stored value"},
      {"gradient knot without a position",
       {{{"op", "remove"}, {"path", shader + "/parameters/P_GRADIENT/knots/1/position"}}},
       shader + "/parameters/P_GRADIENT/knots/1: the key \"position\" is missing"},
      {"unknown interpolation", replace(shader + "/parameters/P_GRADIENT/knots/0/interpolation", 9),
       shader + "/parameters/P_GRADIENT/knots/0/interpolation: unknown interpolation 9"},
      {"dangling channel", replace("/materials/0/channels/color", "s9"),
       "/materials/0/channels/color: no node has the id \"s9\""},
      {"dangling layer", replace(layers + "/layers/1/shader", "nowhere"),
       layers + "/layers/1/shader: no node has the id \"nowhere\""},
      {"shader id taken twice", replace("/materials/0/shaders/1/id", "s1"),
       "/materials/0/shaders/1/id: the id \"s1\" is empty or taken"},
      {"unknown shader type", replace(shader + "/type", 4242),
       shader + "/type: no shader type 4242 is known"},
      {"a material among the shaders", replace(shader + "/type", NODE_TYPE_STANDARD_MATERIAL),
       shader + "/type: no shader type 5703 is known"},
      {"layers on a non-layer shader", add(shader + "/layers", nlohmann::json::array()),
       shader + "/layers: only a layer shader has layers"},
      {"unknown layer kind", replace(layers + "/layers/0/kind", 5),
       layers + "/layers/0/kind: unknown layer kind 5"},
      {"an image layer linking a shader", add(layers + "/layers/0/shader", "s1"),
       layers + "/layers/0/shader: only a shader layer links a shader"},
      {"opacity above 1", replace(layers + "/layers/1/opacity", 1.5),
       layers + "/layers/1/opacity: the opacity lies outside 0 to 1"},
      {"unknown channel", add("/materials/0/channels/glow", "s1"),
       "/materials/0/channels/glow: unknown key \"glow\""},
      {"object of a material no one has", replace("/objects/0/material", "Moon"),
       "/objects/0/material: no material is named \"Moon\""},
      {"object radius of zero", replace("/objects/0/radius", 0),
       "/objects/0/radius: the radius must be above 0"},
      {"unknown object type", replace("/objects/0/type", 5159),
       "/objects/0/type: no object type 5159 is known"},
      {"matrix axis of two numbers", replace("/objects/0/matrix/axis2", {0, 1}),
       "/objects/0/matrix/axis2: expected three numbers [x, y, z]"},
      {"a parameter by name and by id", add(shader + "/parameters/5005", 8),
       shader + "/parameters/P_SEED: the parameter 5005 is also given as \"5005\""},
      {"a built-in parameter by two spellings of its id",
       add("/materials/0/shaders/2/parameters/01003",
           {{"mode", 0}, {"knots", nlohmann::json::array()}}),
       "/materials/0/shaders/2/parameters/1003: the parameter 1003 is also given as \"01003\""},
  };
  // Every failed load must bring the live node count back to this value, so no half-built node is
  // kept.
  int64_t live = LiveNodeCount();
  for (const Case& c : cases) {
    // Clearing the calls for each case makes the Allocate and Destruct counts belong to that case
    // alone.
    TestPlugin::Calls().clear();
    EXPECT_EQ(LoadFailure(good.patch(c.patch)), "scene.json: " + c.failure) << c.what;
    EXPECT_EQ(LiveNodeCount(), live) << c.what;
    auto count = [](const std::string& call) {
      return std::count(TestPlugin::Calls().begin(), TestPlugin::Calls().end(), call);
    };
    EXPECT_EQ(count("Allocate"), count("Destruct")) << c.what;
  }
}

TEST_F(SceneFileTest, ASphereTooSmallTooLargeOrFlatToRenderIsRefused) {
  // The same document is changed for each case, and each case sets both the radius and the matrix,
  // so nothing is carried over from the case before.
  nlohmann::json good = SaveScene(*RichScene());
  const nlohmann::json identity = good["objects"][0]["matrix"];
  struct Case {
    const char* what;
    double radius;
    nlohmann::json matrix;
    std::string failure;  // empty: loaded
  };
  auto matrix = [&](const char* key, const nlohmann::json& value) {
    nlohmann::json m = identity;
    m[key] = value;
    return m;
  };
  // The limits hold for the radius and for the radius scaled by each axis's length. With radius
  // 100 and axis3 of length 1e-40, the scaled radius is 1e-38, below 1e-30. In the last case,
  // radius 6.4e8 times axis2's length of about 1.414e-3 gives about 9.05e5, and times axis3's
  // length of 5 gives 3.2e9; both lie within the limits, and the 1e9 offset lies within 1e+30.
  const Case cases[] = {
      {"radius 1e-300", 1e-300, identity,
       "/objects/0/radius: the radius 1e-300 lies outside "
       "1e-30 to 1e+30"},
      {"radius 1e308", 1e308, identity,
       "/objects/0/radius: the radius 1e+308 lies outside "
       "1e-30 to 1e+30"},
      {"zero matrix", 1, matrix("axis1", {0, 0, 0}),
       "/objects/0/matrix/axis1: the axis makes the sphere's radius 0, outside 1e-30 to "
       "1e+30"},
      {"axis that shrinks the sphere to nothing", 100, matrix("axis3", {0, 0, 1e-40}),
       "/objects/0/matrix/axis3: the axis makes the sphere's radius 1e-38, outside 1e-30 to "
       "1e+30"},
      {"two axes nearly alike", 100, matrix("axis2", {1, 1e-12, 0}),
       "/objects/0/matrix: the axes lie in one plane, or nearly: the matrix cannot be inverted"},
      {"offset far beyond", 100, matrix("off", {1e300, 0, 0}),
       "/objects/0/matrix/off: the offset lies farther than 1e+30 "
       "from the origin"},
      {"the smallest sphere", 1e-30, identity, ""},
      {"the largest sphere", 1e30, identity, ""},
      {"squashed, skewed and turned",
       6.4e8,
       {{"off", {1e9, 0, -2}},
        {"axis1", {0, 0, 2}},
        {"axis2", {1e-3, 1e-3, 0}},
        {"axis3", {5, 0, 0}}},
       ""},
  };
  for (const Case& c : cases) {
    good["objects"][0]["radius"] = c.radius;
    good["objects"][0]["matrix"] = c.matrix;
    // An empty failure means the load must succeed.
    EXPECT_EQ(LoadFailure(good), c.failure.empty() ? "loaded" : "scene.json: " + c.failure)
        << c.what;
  }
}

TEST_F(SceneFileTest, AValueOutsideThePanelsRangeIsKeptWithAWarning) {
  std::vector<std::string> warnings;
  // SetInputWarningSink returns the previous sink, which is put back at the end of the test.
  const InputWarningSink outer =
      SetInputWarningSink([&](const std::string& line) { warnings.push_back(line); });
  nlohmann::json scene = SaveScene(*NewPlanetScene());
  const std::string place = "scene.json: /materials/0/shaders/0/parameters/";
  scene["materials"][0]["shaders"][0]["parameters"]["P_SCALE"] = 0;
  scene["materials"][0]["shaders"][0]["parameters"]["P_SEED"] = -1;
  scene["materials"][0]["shaders"][0]["parameters"]["P_COLOR"] = {0.5, 1.5, -0.25};
  std::unique_ptr<Document> loaded = LoadScene(scene, "scene.json");
  const Node& planet = *loaded->Materials()[0]->shaders[0];
  EXPECT_EQ(planet.settings.GetFloat(TestPlugin::kScale, 1), 0.0);
  EXPECT_EQ(planet.settings.GetInt32(TestPlugin::kSeed, 0), -1);
  EXPECT_EQ(planet.settings.GetVector(TestPlugin::kColor, {}).y, 1.5);
  // The warnings come in key order: P_COLOR, P_SCALE, P_SEED. Each colour component is checked on
  // its own, so the in-range x gives no warning.
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                place + "P_COLOR/1: 1.5 lies above the panel's maximum 1; kept as given",
                place + "P_COLOR/2: -0.25 lies below the panel's minimum 0; kept as given",
                place + "P_SCALE: 0 lies below the panel's minimum 0.001; kept as given",
                place + "P_SEED: -1 lies below the panel's minimum 0; kept as given"}));

  warnings.clear();
  // The out-of-range values are still in the scene, so their warnings must not be given unless the
  // whole load succeeds.
  scene["materials"][0]["shaders"][0]["parameters"]["P_GRADIENT"] = 1;
  EXPECT_EQ(LoadFailure(scene),
            "scene.json: /materials/0/shaders/0/parameters/P_GRADIENT: "
            "expected an object, found a number");
  EXPECT_TRUE(warnings.empty()) << "a failed load warns of nothing: its error says enough";
  SetInputWarningSink(outer);
}

TEST_F(SceneFileTest, FilesAreReadWithTheirNameInEveryError) {
  TemporaryFolder folder;
  std::filesystem::path file = folder.Write("broken.json", "{\"format\": \"verdanta-scene\",\n}");
  try {
    LoadScene(file);
    FAIL() << "a broken file loaded";
  } catch (const InputError& error) {
    // rfind with a start of 0 returns 0 only when the message begins with the expected prefix.
    EXPECT_EQ(std::string(error.what()).rfind(file.string() + ": line 2, column 1: ", 0), 0u)
        << error.what();
  }
  // A missing file is an InputError too, not some other exception.
  EXPECT_THROW(LoadScene(folder.Path() / "missing.json"), InputError);
}

TEST_F(SceneFileTest, ASavedFileIsWholeOrNotThere) {
  TemporaryFolder folder;
  std::unique_ptr<Document> document = RichScene();
  std::filesystem::path file = folder.Path() / "scene.json";
  SaveScene(*document, file);
  EXPECT_EQ(SaveScene(*LoadScene(file)), SaveScene(*document));

  std::filesystem::path unwritable = folder.Path() / "no-such-folder" / "scene.json";
  // Writing into a folder that does not exist throws and creates no folder.
  EXPECT_THROW(SaveScene(*document, unwritable), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(unwritable.parent_path()));

  // JSON cannot hold a NaN, so this save throws. The file on disk must still hold the earlier
  // scene, which is compared with a freshly built RichScene because the document now holds the
  // NaN.
  document->Materials()[0]->shaders[0]->settings.Set(TestPlugin::kScale, NAN);
  EXPECT_THROW(SaveScene(*document, file), std::runtime_error);
  EXPECT_EQ(SaveScene(*LoadScene(file)).dump(), SaveScene(*RichScene()).dump());  // untouched
}

TEST_F(SceneFileTest, APresetAppliesWholeOrNotAtAll) {
  std::unique_ptr<Node> planet = Node::Create(TestPlugin::kType);
  // The preset starts from the node's current values, so only P_SEED differs.
  nlohmann::json preset = SaveParameters(*planet);
  preset["P_SEED"] = 42;
  ApplyParameters(*planet, preset, "preset.json");
  EXPECT_EQ(planet->settings.GetInt32(TestPlugin::kSeed, 0), 42);

  // P_SCALE is valid and P_SEED is not. Since the scale stays at 0.5 afterwards, no value is
  // applied when any value fails.
  nlohmann::json bad = {{"P_SCALE", 9.0}, {"P_SEED", "many"}};
  EXPECT_THROW(ApplyParameters(*planet, bad, "preset.json"), InputError);
  EXPECT_EQ(planet->settings.GetFloat(TestPlugin::kScale, 0), 0.5);
}

}  // namespace
}  // namespace standin
