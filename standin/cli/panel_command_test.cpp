/*
 * Runs the panel command as a separate process on scenes written by the test-support helpers and
 * checks what it prints. The text form starts with a header naming the node and its type. Each
 * group label sits on an unindented line. Each parameter row starts with two spaces and the name
 * and ends with two state words, which Row and LastTwoWords pick apart. The JSON form is parsed
 * and checked field by field, and every failure must come back as a single error line.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "standin/testing/editing_command_test_support.h"
#include "standin/testing/run_command.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

// Builds the argument list for the panel subcommand, always pointing --plugins at
// VERDANTA_PLUGIN_DIR; json adds --json so the output can be parsed.
CommandResult RunPanel(const std::filesystem::path& scene, const std::string& node,
                       bool json = false) {
  std::vector<std::string> arguments = {"panel", scene.string(), "--node",
                                        node,    "--plugins",    VERDANTA_PLUGIN_DIR};
  if (json) arguments.push_back("--json");
  return RunVerdanta(arguments);
}

// The row of the parameter `name`: two spaces, then the name.
std::string Row(const std::string& text, const std::string& name) {
  for (const std::string& line : Lines(text)) {
    // rfind with position 0 is a starts-with test; the space after the name keeps VERDANTA_SEED
    // from matching a row for a longer name that merely begins with it.
    if (line.rfind("  " + name + " ", 0) == 0) return line;
  }
  // An empty result means no row; callers either assert on it or let the state comparison fail.
  return "";
}

// Splits on whitespace, so "  VERDANTA_SEED Seed 7 shown enabled" gives "shown enabled"; a line of
// fewer than two words gives "".
std::string LastTwoWords(const std::string& line) {
  std::istringstream words(line);
  std::vector<std::string> all;
  for (std::string word; words >> word;) all.push_back(word);
  return all.size() < 2 ? "" : all[all.size() - 2] + " " + all.back();
}

TEST(PanelCommand, ShowsGroupsLabelsValuesAndStates) {
  TemporaryFolder folder;
  CommandResult result = RunPanel(WriteScene(folder, "scene.json", SmallScene()), "Planet/color");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Planet/color: Verdanta (type 1064031)");

  std::vector<std::string> groups;
  for (const std::string& line : lines) {
    // Group labels are the non-empty lines without leading spaces, apart from the header line
    // itself.
    if (!line.empty() && line[0] != ' ' && line != lines[0]) groups.push_back(line);
  }
  // Compared as a vector, so the groups must also appear in this order.
  EXPECT_EQ(groups, (std::vector<std::string>{"Terrain", "Height", "Atmosphere", "Clouds", "Ice",
                                              "Channels"}));

  struct Case {
    std::string name;
    std::string label;
    std::string value;
    std::string state;
  };
  // Label and value must appear bounded by spaces, so a value " 7 " does not match inside " 17 ".
  // The state is always the row's last two words.
  const Case cases[] = {
      {"VERDANTA_SEED", "Seed", "7", "shown enabled"},
      {"VERDANTA_TERRAIN_SCALE", "Scale", "2.0", "shown enabled"},
      {"VERDANTA_TERRAIN_GRADIENT", "Terrain Gradient", "gradient, 6 knots", "shown enabled"},
      {"VERDANTA_HEIGHT_SPLINE", "Height Profile", "spline, 2 knots", "hidden disabled"},
      {"VERDANTA_CHILD_COLOR", "Atmosphere Color", "0.8412 0.898 0.9272", "shown enabled"},
      {"VERDANTA_ICE_THRESHOLD", "Ice Threshold", "0.35", "shown enabled"},
      {"VERDANTA_COPY_TO_BUMP", "Copy to Bump Channel", "button", "shown enabled"},
  };
  for (const Case& c : cases) {
    const std::string row = Row(result.out, c.name);
    ASSERT_FALSE(row.empty()) << c.name << "\n" << result.out;
    EXPECT_NE(row.find(" " + c.label + " "), std::string::npos) << row;
    EXPECT_NE(row.find(" " + c.value + " "), std::string::npos) << row;
    EXPECT_EQ(LastTwoWords(row), c.state) << row;
  }
}

// Deep below layer shaders that each link the next twice, or in a long chain, the node is
// found in the displacement channel: its height spline shows.
TEST(PanelCommand, FindsTheNodeBelowManyLayerShaders) {
  // Two shapes: 30 levels that each link the next twice, and a single chain of 100; each runs in
  // its own folder, and streaming levels names the failing shape.
  for (const auto& [levels, links] : {std::pair{30, 2}, std::pair{100, 1}}) {
    TemporaryFolder folder;
    const std::string path = NestedPlanetPath(levels, "displacement");
    CommandResult result = RunPanel(
        WriteScene(folder, "scene.json", NestedLayerScene(levels, links, "displacement")), path);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out).at(0), path + ": Verdanta (type 1064031)");
    EXPECT_EQ(LastTwoWords(Row(result.out, "VERDANTA_HEIGHT_SPLINE")), "shown enabled") << levels;
    // The copy-to-bump button stays visible here but is disabled in the displacement channel.
    EXPECT_EQ(LastTwoWords(Row(result.out, "VERDANTA_COPY_TO_BUMP")), "shown disabled") << levels;
  }
}

TEST(PanelCommand, JsonShowsTheNodeWhereItSits) {
  TemporaryFolder folder;
  // The node is addressed by material index instead of name, and the JSON echoes the path exactly
  // as given.
  CommandResult result =
      RunPanel(WriteScene(folder, "scene.json", SmallScene()), "0/bump", /*json=*/true);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json panel = nlohmann::json::parse(result.out);
  EXPECT_EQ(panel["node"], "0/bump");
  EXPECT_EQ(panel["type"], 1064031);
  EXPECT_EQ(panel["typeName"], "Verdanta");
  ASSERT_EQ(panel["groups"].size(), 6u);
  EXPECT_EQ(panel["groups"][1]["label"], "Height");

  // Parameters from all groups are keyed by name, so the count of 21 counts distinct names.
  std::map<std::string, nlohmann::json> byName;
  for (const nlohmann::json& group : panel["groups"]) {
    for (const nlohmann::json& parameter : group["parameters"]) {
      byName[parameter["name"]] = parameter;
    }
  }
  ASSERT_EQ(byName.size(), 21u);
  // In the bump channel: the height spline comes, the colour parameters and buttons go.
  const std::map<std::string, std::pair<bool, bool>> states = {
      {"VERDANTA_HEIGHT_SPLINE", {false, true}}, {"VERDANTA_CHILD_COLOR", {true, true}},
      {"VERDANTA_CLOUD_SCALE", {true, false}},   {"VERDANTA_TERRAIN_GRADIENT", {true, false}},
      {"VERDANTA_COPY_TO_BUMP", {false, false}}, {"VERDANTA_SEED", {false, true}}};
  for (const auto& [name, state] : states) {
    // A missing name inserts a null entry into byName, so the check fails instead of crashing.
    EXPECT_EQ(byName[name]["hidden"], state.first) << name;
    EXPECT_EQ(byName[name]["enabled"], state.second) << name;
  }
  const nlohmann::json& seed = byName["VERDANTA_SEED"];
  EXPECT_EQ(seed["id"], 5005);
  EXPECT_EQ(seed["label"], "Seed");
  EXPECT_EQ(seed["type"], "int32");
  // This node stores its own seed, 123, unlike the colour node's 7 in the first test.
  EXPECT_EQ(seed["value"], 123);
  EXPECT_EQ(byName["VERDANTA_TERRAIN_GRADIENT"]["value"]["knots"].size(), 6u);
  EXPECT_EQ(byName["VERDANTA_COPY_TO_BUMP"]["type"], "button");
  // A button has no stored value, so its value is null.
  EXPECT_TRUE(byName["VERDANTA_COPY_TO_BUMP"]["value"].is_null());
}

TEST(PanelCommand, FailsWithOneLineForANodeWithoutPanel) {
  TemporaryFolder folder;
  const std::filesystem::path scene = WriteScene(folder, "scene.json", SmallScene());
  struct Case {
    std::filesystem::path scene;
    std::string node;
    std::string reason;
  };
  // Each reason only needs to be part of the single error line: a channel with no shader, an
  // unknown material, a shader without a description, a missing file, and an empty file name.
  const Case cases[] = {
      {scene, "Planet/displacement", "the displacement channel links no shader"},
      {scene, "Nowhere/color", "no material is named 'Nowhere'"},
      {scene, "Planet/shaders/rim", "has no parameter description, so no panel"},
      {folder.Path() / "missing.json", "Planet/color", "missing.json: /: no such file"},
      {"", "Planet/color", "scene: the file name is empty"},
  };
  for (const Case& c : cases) ExpectOneErrorLine(RunPanel(c.scene, c.node), c.reason);
  // Leaving out --node fails in the option parser, before any scene is read.
  EXPECT_NE(RunVerdanta({"panel", scene.string()}).err.find("--node is required"),
            std::string::npos);
}

}  // namespace
}  // namespace standin
