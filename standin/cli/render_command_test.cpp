// `verdanta render` as a user meets it: the built executable loading the built module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "standin/host/host.h"
#include "standin/render/button_press.h"
#include "standin/render/material_view.h"
#include "standin/render/png_io.h"
#include "standin/scene/planet_scene.h"
#include "standin/scene/scene_file.h"
#include "standin/testing/editing_command_test_support.h"
#include "standin/testing/run_command.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

// Every run names the render subcommand and loads the module from the build's plug-in folder,
// whatever the arguments.
CommandResult Render(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "render");
  arguments.insert(arguments.end(), {"--plugins", VERDANTA_PLUGIN_DIR});
  return RunVerdanta(arguments);
}

// The superuser writes anywhere, whatever a folder's permissions say; a Windows folder has no
// such permissions.
bool FolderPermissionsHold() {
#if defined(_WIN32)
  return false;
#else
  // An effective user id of 0 is the superuser, for whom a read-only folder still accepts files.
  return geteuid() != 0;
#endif
}

double Brightness(const PngPixels& png, int x, int y) {
  // Samples are interleaved RGB in row-major order, 3 per pixel: in a 160-wide image pixel (2, 1)
  // starts at (1 * 160 + 2) * 3 = 486.
  const size_t at = (static_cast<size_t>(y) * png.width + x) * 3;
  return (png.samples[at] + png.samples[at + 1] + png.samples[at + 2]) / 3.0;
}

// Mean brightness of a rectangle of pixels, 0..255.
double MeanBrightness(const PngPixels& png, int x0, int y0, int x1, int y1) {
  double sum = 0.0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) sum += Brightness(png, x, y);
  }
  // The rectangle is half-open, x0 <= x < x1 and y0 <= y < y1; callers pass non-empty ones.
  return sum / ((x1 - x0) * (y1 - y0));
}

// How many pixels of the rows y0..y1 are brighter in `a` than in `b`, and darker.
std::pair<int, int> BrighterAndDarker(const PngPixels& a, const PngPixels& b, int y0, int y1) {
  std::pair<int, int> counts{0, 0};
  for (int y = y0; y < y1; ++y) {
    // Reads b at a's width, so both images must have the same size; pixels that match exactly
    // count in neither total.
    for (int x = 0; x < a.width; ++x) {
      const double difference = Brightness(a, x, y) - Brightness(b, x, y);
      if (difference > 0) ++counts.first;
      if (difference < 0) ++counts.second;
    }
  }
  return counts;
}

class RenderCommandTest : public ::testing::Test {
 protected:
  // Every render in a test writes this one file, so each RenderToPng replaces the image of the one
  // before it.
  std::string OutputFile() const { return (folder.Path() / "planet.png").string(); }

  PngPixels RenderToPng(std::vector<std::string> arguments) {
    // The output is appended last, after the caller's own arguments.
    arguments.insert(arguments.end(), {"-o", OutputFile()});
    const CommandResult result = Render(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ReadPng(OutputFile());
  }

  // The planet scene saved as a user would: with or without the bump button pressed.
  std::string SavedPlanet(const std::string& name, bool bumpCopy) {
    Host host;
    host.Load(VERDANTA_PLUGIN_DIR);
    Document& document = host.AdoptDocument(NewPlanetScene());
    if (bumpCopy) PressButton(*ChannelShadersOf(*document.Materials().front()).colour, 3002);
    const fs::path file = folder.Path() / name;
    SaveScene(document, file);
    return file.string();
  }

  TemporaryFolder folder;
};

// The planet's disk in a 160 x 160 image: centre (80, 80), radius 160 / 2 / 1.15 = 69.6.
TEST_F(RenderCommandTest, TheDefaultPlanetIsLitWithIcyPolesAndAGlowingRimOnBlack) {
  // The 12 x 12 corners lie outside the disk: their inner corner (12, 12) is about 68 * 1.41 = 96
  // pixels from the centre, more than the radius of 69.6.
  const PngPixels png = RenderToPng({"--width", "160", "--height", "160"});
  ASSERT_EQ(png.width, 160);
  ASSERT_EQ(png.height, 160);
  ASSERT_EQ(png.channels, 3);
  ASSERT_EQ(png.bitDepth, 8);
  EXPECT_EQ(MeanBrightness(png, 0, 0, 12, 12), 0.0);
  EXPECT_EQ(MeanBrightness(png, 148, 148, 160, 160), 0.0);
  EXPECT_GT(MeanBrightness(png, 60, 70, 100, 90), 20.0);
  // The child's glow at the rim on the lit side outshines the surface just inside it.
  EXPECT_GT(MeanBrightness(png, 11, 76, 14, 84), MeanBrightness(png, 24, 76, 27, 84) + 20.0);

  // Ice only brightens, and only towards the two ends of v: the small cap at the top (v = 0),
  // which the camera sees edge-on, and the larger one at the bottom (v = 1).
  const PngPixels iceFree =
      RenderToPng({"--width", "160", "--height", "160", "--set", "VERDANTA_ICE_V0_AMOUNT=0",
                   "--set", "VERDANTA_ICE_V1_AMOUNT=0"});
  // Rows 0 to 23 cover the top cap, 24 to 119 the middle and 120 to 159 the bottom; zeroing both
  // ice amounts may only darken the caps and must leave every middle pixel the same.
  const auto [topBrighter, topDarker] = BrighterAndDarker(png, iceFree, 0, 24);
  EXPECT_GE(topBrighter, 5);
  EXPECT_EQ(topDarker, 0);
  EXPECT_EQ(BrighterAndDarker(png, iceFree, 24, 120), std::make_pair(0, 0));
  const auto [bottomBrighter, bottomDarker] = BrighterAndDarker(png, iceFree, 120, 160);
  EXPECT_GE(bottomBrighter, 100);
  EXPECT_EQ(bottomDarker, 0);
}

TEST_F(RenderCommandTest, AnotherSeedMakesAnotherPlanet) {
  const PngPixels first = RenderToPng({"--width", "48", "--height", "36"});
  const PngPixels seven =
      RenderToPng({"--width", "48", "--height", "36", "--set", "VERDANTA_SEED=7"});
  // The third render repeats the first's arguments, so equal samples show the output depends only
  // on its inputs.
  const PngPixels again = RenderToPng({"--width", "48", "--height", "36"});
  EXPECT_NE(first.samples, seven.samples);
  EXPECT_EQ(first.samples, again.samples);
}

TEST_F(RenderCommandTest, ASceneShowsItsFirstMaterialOnItsSphere) {
  const std::string withCopy = SavedPlanet("with_copy.json", true);
  const std::string withoutCopy = SavedPlanet("without_copy.json", false);
  const std::vector<std::string> size = {"--width", "48", "--height", "36"};
  // The default planet is such a scene, set up in memory.
  EXPECT_EQ(RenderToPng(With(size, {withCopy})).samples, RenderToPng(size).samples);
  EXPECT_NE(RenderToPng(With(size, {withoutCopy})).samples, RenderToPng(size).samples);

  // The unpressed scene has no shader in its bump channel, so asking for that channel must fail
  // instead of rendering.
  const CommandResult noBump =
      Render(With(size, {withoutCopy, "--channel", "bump", "-o", OutputFile()}));
  EXPECT_NE(noBump.exitCode, 0);
  EXPECT_EQ(Lines(noBump.err), std::vector<std::string>{
                                   "verdanta: error: the bump channel of the first material of '" +
                                   withoutCopy + "' holds no shader"});
}

// Below layer shaders that each link the next twice, or in a long chain, all at full opacity,
// the planet renders as it does linked directly.
TEST_F(RenderCommandTest, APlanetBelowManyLayerShadersRendersAsItself) {
  const std::vector<std::string> size = {"--width", "8", "--height", "8"};
  // The baseline points the colour channel straight at "planet", with no layers between.
  nlohmann::json direct = NestedLayerScene(0, 0, "color");
  direct["materials"][0]["channels"]["color"] = "planet";
  const PngPixels planet =
      RenderToPng(With(size, {folder.Write("direct.json", direct.dump()).string()}));
  // Two shapes: 30 levels that each link the next twice, which a walk that followed every link
  // would visit 2^30 times, and a single chain 100 levels long.
  for (const auto& [levels, links] : {std::pair{30, 2}, std::pair{100, 1}}) {
    const std::string scene =
        folder.Write("nested.json", NestedLayerScene(levels, links, "color").dump()).string();
    EXPECT_EQ(RenderToPng(With(size, {scene})).samples, planet.samples) << levels;
  }
  // Guards the equality above: an all-black planet would match any scene that rendered nothing.
  EXPECT_GT(*std::max_element(planet.samples.begin(), planet.samples.end()), 0);
}

// A .pfm output holds the linear colour as floats: the same image as the PNG, unencoded.
TEST_F(RenderCommandTest, AnOutputEndingInPfmIsAFloatMap) {
  const std::string pfm = (folder.Path() / "planet.pfm").string();
  const CommandResult result = Render({"--width", "8", "--height", "6", "-o", pfm});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::ifstream stream(pfm, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(stream)),
                          std::istreambuf_iterator<char>());
  // A PFM header of type PF (three channels), width and height, and a negative scale, which in
  // that format marks little-endian floats.
  const std::string header = "PF\n8 6\n-1.0\n";
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  // 8 * 6 pixels * 3 channels * 4-byte floats = 576 bytes after the header.
  ASSERT_EQ(bytes.size(), header.size() + 8 * 6 * 3 * sizeof(float));
  std::vector<float> samples(8 * 6 * 3);
  std::memcpy(samples.data(), bytes.data() + header.size(), bytes.size() - header.size());
  const PngPixels png = RenderToPng({"--width", "8", "--height", "6"});
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8 * 3; ++x) {
      // PFM stores rows bottom to top, so PNG row y matches float row 5 - y; a row is 8 * 3 = 24
      // samples, and 1 allows for rounding in the encoding.
      EXPECT_NEAR(png.samples[y * 24 + x], EncodeSrgb8(samples[(5 - y) * 24 + x]), 1) << x << y;
    }
  }
}

// The checksum names the image's exact values: the same for any thread count, another for
// another seed.
TEST_F(RenderCommandTest, TheChecksumNamesTheExactImage) {
  auto checksum = [this](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(),
                     {"--width", "16", "--height", "12", "--checksum", "-o", OutputFile()});
    const CommandResult result = Render(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Output is only the checksum: 16 hex digits and a newline make 17 bytes.
    EXPECT_EQ(result.out.size(), 17u) << result.out;  // 16 hex digits and a line end
    return result.out;
  };
  const std::string oneThread = checksum({"--threads", "1"});
  // Same bits from 1 and 3 threads; the rows must not depend on how they are split between
  // threads.
  EXPECT_EQ(checksum({"--threads", "3"}), oneThread);
  EXPECT_NE(checksum({"--set", "VERDANTA_SEED=7"}), oneThread);
}

TEST_F(RenderCommandTest, BadArgumentsFailWithOneLineAndWriteNothing) {
  const fs::path out = folder.Path() / "out.png";
  const std::string malformed = folder.Write("malformed.json", "{\"VERDANTA_SEED\": 7,").string();
  const std::string unknown = folder.Write("unknown.json", "{\"VERDANTA_SEDE\": 7}").string();
  // A folder named like the output, so writing there must fail with "it is a folder".
  fs::create_directories(folder.Path() / "taken.png");
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  std::vector<Case> cases = {
      {{"--set", "VERDANTA_SEDE=7"}, "VERDANTA_SEDE: the shader has no parameter"},
      {{"--set", "VERDANTA_SEED=seven"}, "--set VERDANTA_SEED: line 1, column 1"},
      {{"--set", "VERDANTA_TERRAIN_SCALE=[1, 2]"}, "/VERDANTA_TERRAIN_SCALE: expected a number"},
      {{"--width", "0"}, "--width"},
      {{"--height", "-4"}, "--height"},
      {{"--width", "16385"}, "--width"},
      {{"--width", "wide"}, "--width"},
      {{"--threads", "-1"}, "--threads"},
      {{"--channel", "normal"}, "--channel"},
      {{"--preset", malformed}, malformed + ": line 1"},
      {{"--preset", unknown}, "has no parameter \"VERDANTA_SEDE\""},
      {{"--preset", (folder.Path() / "absent.json").string()}, "absent.json"},
      {{(folder.Path() / "absent_scene.json").string()}, "absent_scene.json"},
      {{"-o", (folder.Path() / "no" / "such" / "out.png").string()}, "No such file or directory"},
      {{"-o", (folder.Path() / "taken.png").string()}, "it is a folder"},
  };
  // Cases with no -o of their own write to out.png inside the folder, so any file the failing run
  // left behind would show up in the name check below.
  for (Case& c : cases) {
    if (std::find(c.arguments.begin(), c.arguments.end(), "-o") == c.arguments.end()) {
      c.arguments.insert(c.arguments.end(), {"-o", out.string()});
    }
  }
  if (FolderPermissionsHold()) {
    fs::create_directories(folder.Path() / "locked");
    // Read and search only: files cannot be created inside.
    fs::permissions(folder.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    cases.push_back({{"-o", (folder.Path() / "locked" / "out.png").string()}, "Permission denied"});
  }
  // Each failing run must leave the folder's names exactly as they were, temporary files included.
  const std::set<std::string> before = folder.NamesIn();
  for (const Case& c : cases) {
    const CommandResult result = Render(c.arguments);
    EXPECT_NE(result.exitCode, 0) << c.reason;
    const std::vector<std::string> lines = Lines(result.err);
    // ASSERT so that lines[0] below is never read from an empty vector.
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_EQ(lines[0].rfind("verdanta: error: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_EQ(folder.NamesIn(), before) << c.reason;
  }
  if (FolderPermissionsHold()) {
    EXPECT_TRUE(folder.NamesIn("locked").empty());
    fs::permissions(folder.Path() / "locked", fs::perms::owner_all);
  }
}

// Nothing the render reads is written over, and no device is replaced with a file.
TEST_F(RenderCommandTest, TheImageNeverReplacesAnInputOrADevice) {
  const std::string scene = SavedPlanet("v.json", true);
  const std::string sceneBytes = FileContents(scene);
  const std::string preset = folder.Write("p.json", "{\"VERDANTA_SEED\": 4}").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  std::vector<Case> cases = {
      {{scene, "-o", scene}, "cannot write '" + scene + "': it is the scene this run reads"},
      {{"--preset", preset, "-o", preset},
       "cannot write '" + preset + "': it is the preset this run reads"},
  };
#if !defined(_WIN32)
  // Both exist as devices; the command must refuse them rather than replace them with a file.
  for (const std::string device : {"/dev/full", "/dev/null"}) {
    cases.push_back({{"-o", device},
                     "cannot write '" + device +
                         "': not a regular file (a device or a pipe); name a file, or - for the "
                         "standard output"});
  }
#endif
  for (const Case& c : cases) {
    const CommandResult result = Render(With({"--width", "8", "--height", "6"}, c.arguments));
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(Lines(result.err), std::vector<std::string>{"verdanta: error: " + c.reason});
  }
  // After every refused case, the inputs are byte for byte what they were.
  EXPECT_EQ(FileContents(scene), sceneBytes);
  EXPECT_EQ(FileContents(preset), "{\"VERDANTA_SEED\": 4}");
}

#if !defined(_WIN32)

TEST_F(RenderCommandTest, DashWritesTheImageToTheStandardOutput) {
  const std::vector<std::string> size = {"--width", "24", "--height", "18"};
  // Writes the file first, to compare with what the piped run prints.
  RenderToPng(size);
  const CommandResult piped = Render(With(size, {"-o", "-"}));
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.out, FileContents(OutputFile()));
  // No file named "-" may be created.
  EXPECT_FALSE(fs::exists("-"));
}

// A file size limit stands in for a full disk.
TEST_F(RenderCommandTest, AFullDiskSaysSoAndLeavesNothing) {
  const CommandResult result =
      RunShell(folder.Path(), "trap '' XFSZ; ulimit -f 8; " + VerdantaShellCommand() +
                                  " render --plugins '" + VERDANTA_PLUGIN_DIR +
                                  "' --width 200 --height 150 -o planet.png");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_EQ(MessageLines(result.err),
            std::vector<std::string>{"verdanta: error: cannot write 'planet.png': File too large"});
  // A failed write leaves no partial image and no temporary file.
  EXPECT_TRUE(folder.NamesIn().empty());
}

#endif

}  // namespace
}  // namespace standin
