/*
 * Runs the press command as a separate process on scenes built by the test-support helpers. It
 * checks the change lines printed on stdout, the notices on stderr and the scene written to the
 * output file. It also reads that output back through a Host to check the copied node. The refusal
 * cases must leave no output file and fail with one error line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "standin/host/host.h"
#include "standin/scene/material.h"
#include "standin/scene/scene_file.h"
#include "standin/testing/editing_command_test_support.h"
#include "standin/testing/run_command.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

// The exact stderr line expected when the destination channel already links another shader.
const char kNotice[] =
    "verdanta: notice: There is another shader already present in the destination channel, "
    "which will not be deleted.";

CommandResult RunPress(const fs::path& scene, const std::string& node, const std::string& button,
                       const fs::path& output) {
  // The plug-in folder is always given on the command line.
  return RunVerdanta({"press", scene.string(), "--node", node, "--button", button, "-o",
                      output.string(), "--plugins", VERDANTA_PLUGIN_DIR});
}

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream stream(file);
  return nlohmann::json::parse(stream);
}

// With no shader of that id, a reference to a static null value is returned, so the reference
// stays valid.
const nlohmann::json& ShaderById(const nlohmann::json& material, const std::string& id) {
  for (const nlohmann::json& shader : material["shaders"]) {
    if (shader["id"] == id) return shader;
  }
  static const nlohmann::json none;
  return none;
}

TEST(PressCommand, TheFirstPressWritesTheSceneWithACopyLinked) {
  TemporaryFolder folder;
  nlohmann::json scene = SmallScene();
  // With the bump link removed, the press must create and link a new copy instead of updating one.
  scene["materials"][0]["channels"].erase("bump");
  const fs::path input = WriteScene(folder, "scene.json", scene);
  const fs::path output = folder.Path() / "pressed.json";

  CommandResult result = RunPress(input, "Planet/color", "VERDANTA_COPY_TO_BUMP", output);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Exactly two lines: the new link, then the new shader with its type.
  EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"Planet/bump: now links s3",
                                                         "Planet/shaders/s3: new shader of type "
                                                         "1064031"}));
  // The press writes only to -o; the input file must still equal the scene it was written from.
  EXPECT_EQ(ReadJson(input), scene) << "the input stays as it was";

  // Read back as the host reads scenes: the node keeps its id, the copy is all of it.
  Host host;
  // The plug-ins are loaded before the written scene is read back.
  host.Load(VERDANTA_PLUGIN_DIR);
  std::unique_ptr<Document> pressed = LoadScene(output);
  Node& material = *pressed->Materials()[0];
  const Node* colour = ChannelShader(*MaterialChannel(material, 0));
  const Node* copy = ChannelShader(*MaterialChannel(material, 6));
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(colour->name, "s1");
  EXPECT_EQ(copy->name, "s3");
  // The copy's stored settings must equal the colour node's.
  EXPECT_TRUE(copy->settings == colour->settings);
  // The material ends with four shaders, the copy among them.
  EXPECT_EQ(material.shaders.size(), 4u);
}

// A node deep below layer shaders in the colour channel is found there, so its copy goes
// into the bump channel.
TEST(PressCommand, FindsTheNodeBelowManyLayerShaders) {
  // Both nested shapes run in their own folder; streaming levels names the failing shape.
  for (const auto& [levels, links] : {std::pair{30, 2}, std::pair{100, 1}}) {
    TemporaryFolder folder;
    const fs::path input =
        WriteScene(folder, "scene.json", NestedLayerScene(levels, links, "color"));
    const fs::path output = folder.Path() / "pressed.json";
    CommandResult result =
        RunPress(input, NestedPlanetPath(levels, "color"), "VERDANTA_COPY_TO_BUMP", output);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"Planet/bump: now links s1",
                                                           "Planet/shaders/s1: new shader of type "
                                                           "1064031"}))
        << levels;
  }
}
// SmallScene already links s2 in the bump channel, so the press updates s2 instead of adding a
// shader: its seed and scale become the colour node's 7 and 2.0.
TEST(PressCommand, TheSecondPressReportsTheTerrainItCopied) {
  TemporaryFolder folder;
  const fs::path output = folder.Path() / "pressed.json";
  CommandResult result = RunPress(WriteScene(folder, "scene.json", SmallScene()), "Planet/color",
                                  "VERDANTA_COPY_TO_BUMP", output);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.out),
            (std::vector<std::string>{"Planet/shaders/s2: VERDANTA_SEED, VERDANTA_TERRAIN_SCALE "
                                      "changed"}));
  const nlohmann::json written = ReadJson(output);
  const nlohmann::json& material = written["materials"][0];
  EXPECT_EQ(material["channels"]["bump"], "s2");
  EXPECT_EQ(ShaderById(material, "s2")["parameters"]["VERDANTA_SEED"], 7);
  EXPECT_EQ(ShaderById(material, "s2")["parameters"]["VERDANTA_TERRAIN_SCALE"], 2.0);
}

TEST(PressCommand, ShowsTheNoticeOfAnotherShaderInTheChannel) {
  TemporaryFolder folder;
  nlohmann::json scene = SmallScene();
  // With rim already in the displacement channel, the press relinks the channel to the copy, keeps
  // rim as a shader, and prints the notice on stderr.
  scene["materials"][0]["channels"]["displacement"] = "rim";
  const fs::path output = folder.Path() / "pressed.json";
  CommandResult result = RunPress(WriteScene(folder, "scene.json", scene), "Planet/color",
                                  "VERDANTA_COPY_TO_DISPLACEMENT", output);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Lines(result.err), std::vector<std::string>{kNotice});
  EXPECT_EQ(Lines(result.out)[0], "Planet/displacement: now links s3, was rim");
  const nlohmann::json written = ReadJson(output);
  const nlohmann::json& material = written["materials"][0];
  EXPECT_EQ(material["channels"]["displacement"], "s3");
  EXPECT_EQ(ShaderById(material, "rim")["type"], NODE_TYPE_EDGE_GRADIENT_SHADER);
}

TEST(PressCommand, RefusesWhatTheHostWouldNotDeliverAndWritesNothing) {
  TemporaryFolder folder;
  const fs::path input = WriteScene(folder, "scene.json", SmallScene());
  const fs::path output = folder.Path() / "pressed.json";
  struct Case {
    std::string node;
    std::string button;
    std::string reason;
  };
  // Disabled where the node sits, not a button, no such button, a shader with no such button, and
  // an empty channel; each must fail before the output exists.
  const Case cases[] = {
      {"Planet/bump", "VERDANTA_COPY_TO_BUMP", "is disabled where the node sits"},
      {"Planet/color", "VERDANTA_SEED", "VERDANTA_SEED of node 'Planet/color' is no button"},
      {"Planet/color", "VERDANTA_COPY_TO_MOON", "node 'Planet/color' has no button"},
      {"Planet/shaders/rim", "VERDANTA_COPY_TO_BUMP", "has no button VERDANTA_COPY_TO_BUMP"},
      {"Planet/displacement", "VERDANTA_COPY_TO_BUMP", "the displacement channel links no"},
  };
  for (const Case& c : cases) {
    ExpectOneErrorLine(RunPress(input, c.node, c.button, output), c.reason);
    EXPECT_FALSE(fs::exists(output)) << c.reason;
  }
  // An empty scene name is refused by the file-name check.
  ExpectOneErrorLine(RunPress("", "Planet/color", "VERDANTA_COPY_TO_BUMP", output),
                     "scene: the file name is empty");
  // Leaving out -o fails in the option parser.
  CommandResult result = RunVerdanta(
      {"press", input.string(), "--node", "Planet/color", "--button", "VERDANTA_COPY_TO_BUMP"});
  EXPECT_NE(result.err.find("--output is required"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace standin
