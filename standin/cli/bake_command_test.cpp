// `verdanta bake` as a user meets it: the built executable loading the built module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "standin/render/png_io.h"
#include "standin/testing/run_command.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

CommandResult Bake(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "bake");
  arguments.insert(arguments.end(), {"--plugins", VERDANTA_PLUGIN_DIR});
  return RunVerdanta(arguments);
}

std::vector<std::string> With(std::vector<std::string> arguments,
                              const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

class BakeCommandTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  const std::string colourFile = (folder.Path() / "colour.png").string();
  const std::string heightFile = (folder.Path() / "height.png").string();
};

TEST_F(BakeCommandTest, WritesMapsOfAnySizeAsEightBitColourAndSixteenBitHeight) {
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{64, 32}, Size{31, 7}, Size{1, 1}}) {
    const CommandResult result =
        Bake({"--width", std::to_string(size.width), "--height", std::to_string(size.height),
              "--colour-map", colourFile, "--height-map", heightFile});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const PngPixels colourMap = ReadPng(colourFile);
    EXPECT_EQ(colourMap.width, size.width);
    EXPECT_EQ(colourMap.height, size.height);
    EXPECT_EQ(colourMap.channels, 3);
    EXPECT_EQ(colourMap.bitDepth, 8);
    const PngPixels heightMap = ReadPng(heightFile);
    EXPECT_EQ(heightMap.width, size.width);
    EXPECT_EQ(heightMap.height, size.height);
    EXPECT_EQ(heightMap.channels, 1);
    EXPECT_EQ(heightMap.bitDepth, 16);
  }
}

TEST_F(BakeCommandTest, HeightsSpreadOverTheSixteenBitRange) {
  const CommandResult result =
      Bake({"--width", "64", "--height", "32", "--height-map", heightFile});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_FALSE(fs::exists(colourFile));
  const PngPixels heights = ReadPng(heightFile);
  const auto [low, high] = std::minmax_element(heights.samples.begin(), heights.samples.end());
  // Far finer steps than 8 bits could hold, and nothing clamped at either end.
  EXPECT_GT(*high - *low, 1000);
  EXPECT_GT(*low, 0);
  EXPECT_LT(*high, 65535);
}

TEST_F(BakeCommandTest, TheDisplacementChannelIsBakedFromItsOwnCopy) {
  const CommandResult bump = Bake({"--width", "32", "--height", "16", "--height-map", heightFile});
  ASSERT_EQ(bump.exitCode, 0) << bump.err;
  const PngPixels bumpHeights = ReadPng(heightFile);
  const CommandResult displacement = Bake({"--width", "32", "--height", "16", "--height-map",
                                           heightFile, "--height-channel", "displacement"});
  ASSERT_EQ(displacement.exitCode, 0) << displacement.err;
  // Both copies hold the terrain as the colour shader does, and neither moves samples without
  // a hit: the same heights.
  EXPECT_EQ(ReadPng(heightFile).samples, bumpHeights.samples);
}

// The float samples of a PFM file written by the bake, after its header.
std::vector<float> PfmSamples(const std::string& file, const std::string& header) {
  std::ifstream stream(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  std::vector<float> samples((bytes.size() - header.size()) / sizeof(float));
  std::memcpy(samples.data(), bytes.data() + header.size(), samples.size() * sizeof(float));
  return samples;
}

// A .pfm map holds the values themselves: heights beyond the PNG's range, unclamped and with
// no warning, and the same heights the PNG holds once mapped onto it. Rows run bottom up.
TEST_F(BakeCommandTest, MapsEndingInPfmHoldTheValuesThemselves) {
  const std::string colourPfm = (folder.Path() / "colour.pfm").string();
  const std::string heightPfm = (folder.Path() / "height.PFM").string();
  const std::vector<std::string> size = {"--width",        "16",   "--height", "8",
                                         "--height-range", "0:0.5"};
  CommandResult result =
      Bake(With(size, {"--colour-map", colourPfm, "--height-map", heightPfm, "--checksum"}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> checksums = Lines(result.out);
  ASSERT_EQ(checksums.size(), 2u) << result.out;
  EXPECT_EQ(checksums[0].rfind("colour ", 0), 0u) << checksums[0];
  EXPECT_EQ(checksums[1].rfind("height ", 0), 0u) << checksums[1];
  result = Bake(With(size, {"--height-map", heightFile}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("clamped"), std::string::npos);

  EXPECT_EQ(PfmSamples(colourPfm, "PF\n16 8\n-1.0\n").size(), 16u * 8 * 3);
  const std::vector<float> heights = PfmSamples(heightPfm, "Pf\n16 8\n-1.0\n");
  ASSERT_EQ(heights.size(), 16u * 8);
  EXPECT_GT(*std::max_element(heights.begin(), heights.end()), 0.5f);
  const PngPixels png = ReadPng(heightFile);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int mapped = EncodeHeight16(heights[(7 - y) * 16 + x], {0.0, 0.5});
      EXPECT_NEAR(png.samples[y * 16 + x], mapped, 1) << x << ", " << y;
    }
  }
}

TEST_F(BakeCommandTest, BadArgumentsFailWithOneLineAndWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{}, "nothing to bake"},
      {{"--colour-map", colourFile, "--height-map", colourFile}, "two different files"},
      {{"--colour-map", colourFile, "--height-map", (folder.Path() / "." / "colour.png").string()},
       "two different files"},
      {{"--height-map", heightFile, "--height-range", "2:1"}, "--height-range"},
      {{"--height-map", heightFile, "--height-range", "low"}, "--height-range"},
      {{"--height-map", heightFile, "--height-channel", "colour"}, "--height-channel"},
      {{"--colour-map", colourFile, "--width", "0"}, "--width"},
      {{"--colour-map", colourFile, "--height", "20000"}, "--height"},
      {{"--colour-map", (folder.Path() / "none" / "c.png").string()}, "No such file"},
      {{"--colour-map", colourFile, "--set", "VERDANTA_SEDE=1"}, "VERDANTA_SEDE"},
  };
  for (const Case& c : cases) {
    const CommandResult result = Bake(c.arguments);
    EXPECT_NE(result.exitCode, 0) << c.reason;
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_EQ(lines[0].rfind("verdanta: error: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::is_empty(folder.Path())) << c.reason;
  }
}

}  // namespace
}  // namespace standin
