// `verdanta render` given hostile or careless scene input, as a user meets it: one error line,
// a non-zero exit and nothing written; or, for a legal but unusual value, a warning and the
// image.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "standin/testing/editing_command_test_support.h"
#include "standin/testing/run_command.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

// Fixture that runs the render command on files kept in its own temporary folder; every run writes
// to the same out.png there, so a test can check whether a failed run left anything behind.
class SceneInputCommandTest : public ::testing::Test {
 protected:
  // Puts "render" first and appends the plug-in folder, a 32 by 24 size and the output file after
  // the caller's arguments, so each case lists only the scene input it varies; an empty list
  // renders the default planet.
  CommandResult Render(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "render");
    arguments.insert(arguments.end(), {"--plugins", VERDANTA_PLUGIN_DIR, "--width", "32",
                                       "--height", "24", "-o", Output().string()});
    return RunVerdanta(arguments);
  }

  fs::path Output() const { return folder.Path() / "out.png"; }

  // Writes SmallScene with its objects replaced by `objects` into the folder under `name` and
  // returns the path as text, the form a case passes on the command line.
  std::string Scene(const std::string& name, const nlohmann::json& objects) {
    nlohmann::json scene = SmallScene();
    scene["objects"] = objects;
    return WriteScene(folder, name, scene).string();
  }

  // A scene of one sphere using material "Planet", with radius and matrix as given, so a case can
  // reach the radius and axis checks alone.
  std::string Sphere(const std::string& name, double radius, const nlohmann::json& matrix) {
    return Scene(name, {{{"type", NODE_TYPE_SPHERE_OBJECT},
                         {"radius", radius},
                         {"matrix", matrix},
                         {"material", "Planet"}}});
  }

  TemporaryFolder folder;
};

const nlohmann::json kIdentity = {
    {"off", {0, 0, 0}}, {"axis1", {1, 0, 0}}, {"axis2", {0, 1, 0}}, {"axis3", {0, 0, 1}}};

// Deep enough that copying the value recursively overflowed the stack; Windows caps a command
// line at 32767 characters.
#if defined(_WIN32)
constexpr int kDeepNesting = 16000;
#else
constexpr int kDeepNesting = 65000;
#endif

// `depth` opening brackets and then as many closing ones: a legal JSON array nested `depth` levels
// deep, e.g. Nested(2) is "[[]]".
std::string Nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST_F(SceneInputCommandTest, BadSceneInputFailsWithOneLineAndWritesNothing) {
  using namespace std::string_literals;
  nlohmann::json zeroMatrix = kIdentity;
  // All three axes zero, so the first axis checked already gives the sphere radius 0, which is
  // where the expected message points.
  zeroMatrix["axis1"] = zeroMatrix["axis2"] = zeroMatrix["axis3"] = {0, 0, 0};
  nlohmann::json nearlyFlat = kIdentity;
  // The third axis (1, 1, 1e-300) lies all but in the plane of the first two, so the axes are not
  // exactly in one plane, yet the expected message refuses them as nearly so.
  nearlyFlat["axis3"] = {1, 1, 1e-300};
  const std::string tiny = Sphere("tiny.json", 1e-300, kIdentity);
  const std::string huge = Sphere("huge.json", 1e308, kIdentity);
  const std::string zero = Sphere("zero.json", 100, zeroMatrix);
  const std::string flat = Sphere("flat.json", 100, nearlyFlat);
  // The s-suffixed literal keeps the "\0" and what follows; a plain literal would end at the NUL.
  // The expected column is the dump's length plus one, the first byte after the scene.
  const std::string withNul =
      folder.Write("zero_byte.json", SmallScene().dump() + "\0{}"s).string();
  const std::string deepScene = folder.Write("deep.json", Nested(kDeepNesting)).string();
  // A 100000-digit number; it starts at column 19, after the 18 characters of `{"VERDANTA_SEED":
  // `.
  const std::string longNumber =
      folder.Write("number.json", "{\"VERDANTA_SEED\": " + std::string(100000, '7') + "}").string();
  // The seed is named once by name and once by number, and the expected reason shows that both
  // keys reach one parameter.
  const std::string twice =
      folder.Write("twice.json", R"({"VERDANTA_SEED": 1, "5005": 2})").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  // An empty scene argument is an error of its own, unlike no argument, which means the default
  // planet; for the deep scene only the path into the nesting is expected, not the rest of the
  // message.
  std::vector<Case> cases = {
      {{""}, "scene: the file name is empty"},
      {{"--preset", ""}, "--preset: the file name is empty"},
      {{"--set", "VERDANTA_SEED=" + Nested(kDeepNesting)},
       ": the value nests deeper than 100 levels"},
      {{deepScene}, deepScene + ": /0/0/0/0/"},
      {{withNul},
       withNul + ": line 1, column " + std::to_string(SmallScene().dump().size() + 1) +
           ": a NUL byte"},
      {{"--preset", longNumber},
       longNumber + ": line 1, column 19: the number lies beyond the range of a double"},
      {{"--preset", twice}, twice + ": /VERDANTA_SEED: the parameter 5005 is also given as"},
      {{tiny}, tiny + ": /objects/0/radius: the radius 1e-300 lies outside 1e-30 to 1e+30"},
      {{huge}, huge + ": /objects/0/radius: the radius 1e+308 lies outside 1e-30 to 1e+30"},
      {{zero}, zero + ": /objects/0/matrix/axis1: the axis makes the sphere's radius 0"},
      {{flat}, flat + ": /objects/0/matrix: the axes lie in one plane, or nearly"},
      {{(folder.Path() / "absent.json").string()}, "absent.json: /: no such file"},
      {{folder.Path().string()}, folder.Path().string() + ": /: a folder, not a file"},
  };
#if !defined(_WIN32)
  // /dev/zero never ends, so only the 16 MiB cap stops the read; Windows has no such device.
  cases.push_back({{"/dev/zero"}, "/dev/zero: /: larger than 16 MiB"});
#endif
  // The folder's names after the input files are written: every failing run must leave exactly
  // these, with no out.png and no partial file.
  const std::set<std::string> before = folder.NamesIn();
  for (const Case& c : cases) {
    const CommandResult result = Render(c.arguments);
    ExpectOneErrorLine(result, c.reason);
    // Even for an input of 65000 brackets or 100000 digits the message must stay under 600 bytes,
    // so it cannot quote the input whole.
    EXPECT_LT(result.err.size(), 600u) << c.reason;
    EXPECT_EQ(folder.NamesIn(), before) << c.reason;
  }
}

TEST_F(SceneInputCommandTest, AValueOutsideThePanelsRangeRendersWithAWarning) {
  const CommandResult result =
      Render({"--set", "VERDANTA_TERRAIN_SCALE=0", "--set", "VERDANTA_SEED=-1"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> warnings;
  // Only lines with the warning prefix are compared, so other output on stderr does not matter,
  // and the two warnings must come in the order of their --set options.
  for (const std::string& line : Lines(result.err)) {
    if (line.rfind("verdanta: warning: ", 0) == 0) warnings.push_back(line);
  }
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "verdanta: warning: --set: /VERDANTA_TERRAIN_SCALE: 0 lies below the panel's "
                "minimum 0.001; kept as given",
                "verdanta: warning: --set: /VERDANTA_SEED: -1 lies below the panel's minimum 0; "
                "kept as given"}));
  EXPECT_TRUE(fs::exists(Output()));
}

TEST_F(SceneInputCommandTest, TheHelpStatesTheLimitsOfEveryInputFile) {
  const std::string help = RunVerdanta({"render", "--help"}).out;
  // For each option name, "16 MiB" must appear somewhere after it in the help; the nesting limit
  // need appear only once anywhere.
  for (const char* option : {"scene TEXT", "--preset", "--plugins"}) {
    const size_t at = help.find(option);
    ASSERT_NE(at, std::string::npos) << option;
    EXPECT_NE(help.find("16 MiB", at), std::string::npos) << option;
  }
  EXPECT_NE(help.find("nested 100 deep"), std::string::npos);
}

}  // namespace
}  // namespace standin
