/*
 * Tests of OpenSceneInput on a host loaded with the build's plug-ins: the default planet and its
 * bump and displacement copies, how --set edits and a preset reach the colour shader and, for
 * terrain, the copies, a saved scene taken as it is, and the message of each bad edit. The fixture
 * saves planet scenes into a temporary folder so that a test can open them again as a scene file.
 * Settings are read back by numeric id through Stored, where an unstored parameter reads as a none
 * value.
 */
#include "standin/cli/scene_input.h"

#include <gtest/gtest.h>

#include <string>

#include "standin/render/button_press.h"
#include "standin/resources/input_error.h"
#include "standin/scene/material.h"
#include "standin/scene/planet_scene.h"
#include "standin/scene/scene_file.h"
#include "standin/testing/host_fixture.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

constexpr int32_t kGradient = 5000;
constexpr int32_t kScale = 5001;
constexpr int32_t kSeed = 5005;
constexpr int32_t kSpline = 5006;
constexpr int32_t kIceSize = 5301;
constexpr int32_t kCopyToBump = 3002;
// The ids these tests treat as terrain: the colour shader must store each, and every copy must
// hold the same values.
constexpr int32_t kTerrainIds[] = {5000, 5001, 5002, 5003, 5004, 5005};

// A function-static none value stands in for an unstored parameter, so callers compare without a
// null check and the reference stays valid.
const Value& Stored(const Node& node, int32_t id) {
  static const Value none;
  const Value* value = node.settings.Find(id);
  return value ? *value : none;
}

// The planet must store each id first, so that two missing values cannot pass as equal.
void ExpectSameTerrain(const Node& copy, const Node& planet) {
  for (int32_t id : kTerrainIds) {
    EXPECT_FALSE(Stored(planet, id).IsNone()) << id;
    EXPECT_TRUE(Stored(copy, id) == Stored(planet, id)) << "parameter " << id;
  }
}

class SceneInputTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    host.Load(VerdantaPlugins());
  }

  // With the default needs no channel but colour is asked for, so a default planet brings only its
  // bump copy.
  OpenedScene Open(SceneInput input, ChannelNeeds needs = {}) {
    return OpenSceneInput(host, input, needs);
  }

  // A planet scene saved to a file, its bump channel linked to a copy or left empty.
  std::string SavedPlanet(bool withBumpCopy) {
    // The host adopts the new document and keeps it alive after this helper returns; pressing the
    // copy button on the colour shader links a bump copy as the default planet has one.
    Document& document = host.AdoptDocument(NewPlanetScene());
    Node& material = *document.Materials().front();
    if (withBumpCopy) PressButton(*ChannelShadersOf(material).colour, kCopyToBump);
    const std::filesystem::path file = folder.Path() / "planet.json";
    SaveScene(document, file);
    return file.string();
  }

  TemporaryFolder folder;
  Host host;
};

TEST_F(SceneInputTest, TheDefaultPlanetHasABumpCopyInStepAndASphere) {
  // Empty input: the default planet, with a distinct shader of the same type in the bump channel
  // owned by the first material, no displacement copy, and a sphere carrying that material.
  const OpenedScene scene = Open({});
  ASSERT_NE(scene.shaders.colour, nullptr);
  ASSERT_NE(scene.shaders.bump, nullptr);
  EXPECT_NE(scene.shaders.bump, scene.shaders.colour);
  EXPECT_EQ(scene.shaders.bump->type, kVerdantaNodeType);
  EXPECT_EQ(scene.shaders.bump->owner, scene.material);
  EXPECT_EQ(scene.shaders.displacement, nullptr);
  ExpectSameTerrain(*scene.shaders.bump, *scene.shaders.colour);
  ASSERT_NE(scene.sphereObject, nullptr);
  EXPECT_EQ(scene.sphereObject->material.Target(), scene.material);
}

TEST_F(SceneInputTest, DisplacementAsksForASecondCopy) {
  // {false, true} asks for displacement but not bump; the displacement copy must be a second node
  // beside the bump copy.
  const OpenedScene scene = Open({}, {false, true});
  ASSERT_NE(scene.shaders.displacement, nullptr);
  EXPECT_NE(scene.shaders.displacement, scene.shaders.bump);
  ExpectSameTerrain(*scene.shaders.displacement, *scene.shaders.colour);
}

TEST_F(SceneInputTest, TerrainEditsReachTheCopiesAndOtherEditsDoNot) {
  SceneInput input;
  // Seed and scale are terrain ids, ice size is not: the colour shader takes 0.3 while each copy
  // keeps 0.1.
  input.settings = {"VERDANTA_SEED=7", "VERDANTA_TERRAIN_SCALE=2", "VERDANTA_ICE_V0_SIZE=0.3"};
  const OpenedScene scene = Open(input, {false, true});
  const Node& planet = *scene.shaders.colour;
  EXPECT_TRUE(Stored(planet, kSeed) == Value(int32_t{7}));
  EXPECT_TRUE(Stored(planet, kScale) == Value(2.0));
  EXPECT_TRUE(Stored(planet, kIceSize) == Value(0.3));
  for (const Node* copy : {scene.shaders.bump, scene.shaders.displacement}) {
    ExpectSameTerrain(*copy, planet);
    // Each copy keeps its own ice.
    EXPECT_TRUE(Stored(*copy, kIceSize) == Value(0.1));
  }
}

TEST_F(SceneInputTest, APresetSetsGradientAndSplineAndTheSettingsComeAfterIt) {
  const std::string preset = folder
                                 .Write("preset.json", R"({
    "VERDANTA_SEED": 11,
    "VERDANTA_TERRAIN_GRADIENT": {"mode": 0, "knots": [
      {"color": [1, 0, 0], "position": 0},
      {"color": [0, 0, 1], "position": 1, "interpolation": 1}]},
    "VERDANTA_HEIGHT_SPLINE": {"knots": [
      {"position": [0, 0.2, 0]}, {"position": [1, 0.8, 0]}]}
  })")
                                 .string();
  SceneInput input;
  input.preset = preset;
  // The preset sets seed 11; the setting, applied after it, leaves 12.
  input.settings = {"VERDANTA_SEED=12"};
  const OpenedScene scene = Open(input);
  const Node& planet = *scene.shaders.colour;
  const Node& copy = *scene.shaders.bump;
  EXPECT_TRUE(Stored(planet, kSeed) == Value(int32_t{12}));
  const Gradient* gradient = Stored(planet, kGradient).Get<Gradient>();
  ASSERT_NE(gradient, nullptr);
  ASSERT_EQ(gradient->knots.size(), 2u);
  EXPECT_EQ(gradient->knots[1].color.z, 1.0);
  const SplineCurve* spline = Stored(planet, kSpline).Get<SplineCurve>();
  ASSERT_NE(spline, nullptr);
  ASSERT_EQ(spline->knots.size(), 2u);
  EXPECT_EQ(spline->knots[0].position.y, 0.2);
  // This passes though the splines differ, since the spline's id is not among kTerrainIds.
  ExpectSameTerrain(copy, planet);
  // The spline shapes heights, which each copy keeps as its own.
  EXPECT_FALSE(Stored(copy, kSpline) == Stored(planet, kSpline));
}

TEST_F(SceneInputTest, ASceneIsTakenAsItIsUnlessItsTerrainIsEdited) {
  SceneInput input;
  input.sceneFile = SavedPlanet(true);
  // The scene's copy is told apart from what a press would make of it.
  {
    OpenedScene scene = Open(input);
    // Seed 99 on the bump copy differs from the colour shader's, so a press would overwrite it;
    // the scene is saved with that mark, and the block ends this open before the next.
    scene.shaders.bump->settings.Set(kSeed, int32_t{99});
    SaveScene(*scene.document, input.sceneFile);
  }
  // Ice size is no terrain edit, so the copy must come through with its seed 99.
  input.settings = {"VERDANTA_ICE_V0_SIZE=0.25"};
  const OpenedScene untouched = Open(input);
  EXPECT_TRUE(Stored(*untouched.shaders.bump, kSeed) == Value(int32_t{99}));

  // A roughness edit counts as terrain: the copy is pressed again and loses seed 99.
  input.settings = {"VERDANTA_TERRAIN_ROUGHNESS=0.5"};
  const OpenedScene edited = Open(input);
  ExpectSameTerrain(*edited.shaders.bump, *edited.shaders.colour);
}

TEST_F(SceneInputTest, ASceneWithoutCopiesGetsNone) {
  SceneInput input;
  // A terrain edit on a scene without copies makes none; the material keeps its single shader, and
  // asking for bump then throws because that channel holds no shader.
  input.sceneFile = SavedPlanet(false);
  input.settings = {"VERDANTA_SEED=3"};
  const OpenedScene scene = Open(input);
  EXPECT_EQ(scene.shaders.bump, nullptr);
  EXPECT_EQ(scene.shaders.displacement, nullptr);
  EXPECT_EQ(scene.material->shaders.size(), 1u);
  EXPECT_THROW(Open(input, {true, false}), std::runtime_error);
}

TEST_F(SceneInputTest, ABadEditNamesItsPlace) {
  struct Case {
    std::string setting;
    std::string message;
  };
  // Name errors quote the name as typed; value errors give a path such as /VERDANTA_SEED; an
  // unparseable value gives line and column; the button parameter is refused, its message checked
  // only up to the path.
  const Case cases[] = {
      {"VERDANTA_NOPE=1", "--set: VERDANTA_NOPE: the shader has no parameter of this name"},
      {"5005=1", "--set: 5005: the shader has no parameter of this name"},
      {"VERDANTA_SEED", "--set: VERDANTA_SEED: expected NAME=VALUE"},
      {"VERDANTA_SEED=1.5", "--set: /VERDANTA_SEED: expected an integer"},
      {"VERDANTA_SEED=seven", "--set VERDANTA_SEED: line 1, column 1"},
      {"VERDANTA_COPY_TO_BUMP=1", "--set: /VERDANTA_COPY_TO_BUMP: "},
  };
  for (const Case& c : cases) {
    SceneInput input;
    input.settings = {c.setting};
    try {
      // A case passes only by throwing InputError; any other exception escapes the loop and fails
      // the test.
      Open(input);
      ADD_FAILURE() << c.setting << " was accepted";
    } catch (const InputError& error) {
      // rfind(message, 0) returns 0 only when the message starts what(), so each case checks a
      // prefix.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

}  // namespace
}  // namespace standin
