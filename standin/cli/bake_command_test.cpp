// `verdanta bake` and `verdanta assemble` as a user meets them: the built executable loading
// the built module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "standin/cli/parameter_edits.h"
#include "standin/host/host.h"
#include "standin/render/button_press.h"
#include "standin/render/material_view.h"
#include "standin/render/node_shading.h"
#include "standin/render/png_io.h"
#include "standin/render/prepared_shaders.h"
#include "standin/render/renderer.h"
#include "standin/scene/planet_scene.h"
#include "standin/scene/scene_file.h"
#include "standin/testing/run_command.h"
#include "standin/testing/temporary_folder.h"

#if VERDANTA_WITH_OPENEXR
#include "standin/render/exr_io.h"
#endif

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace standin {
namespace {

namespace fs = std::filesystem;

// Puts the command name first and adds the built plug-in folder only for bake; assemble is run
// with the band files alone.
CommandResult Verdanta(const std::string& command, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), command);
  if (command == "bake") arguments.insert(arguments.end(), {"--plugins", VERDANTA_PLUGIN_DIR});
  return RunVerdanta(arguments);
}

CommandResult Bake(const std::vector<std::string>& arguments) {
  return Verdanta("bake", arguments);
}

// Mean of |a - b| over the samples of two columns of an 8-bit RGB map.
double ColumnDifference(const PngPixels& map, int a, int b) {
  double sum = 0.0;
  for (int y = 0; y < map.height; ++y) {
    for (int c = 0; c < 3; ++c) {
      sum += std::abs(map.samples[(static_cast<size_t>(y) * map.width + a) * 3 + c] -
                      map.samples[(static_cast<size_t>(y) * map.width + b) * 3 + c]);
    }
  }
  return sum / (3.0 * map.height);
}

class BakeCommandTest : public ::testing::Test {
 protected:
  std::string In(const std::string& name) const { return (folder.Path() / name).string(); }

  // A failure must give a non-zero exit and exactly one message line that starts with "verdanta:
  // error: " and contains the reason.
  void ExpectOneLineError(const CommandResult& result, const std::string& reason) {
    EXPECT_NE(result.exitCode, 0) << reason;
    const std::vector<std::string> lines = MessageLines(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_EQ(lines[0].rfind("verdanta: error: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(reason), std::string::npos) << lines[0];
  }

  TemporaryFolder folder;
  const std::string colourFile = In("colour.png");
  const std::string heightFile = In("height.png");
};

TEST_F(BakeCommandTest, WritesMapsOfAnySize) {
  struct Size {
    int width;
    int height;
  };
  // Covers an ordinary size, odd sizes that are not powers of two, and a single texel. Each map's
  // channels and bit depth must match its kind.
  for (const Size size : {Size{64, 32}, Size{31, 7}, Size{1, 1}}) {
    const CommandResult result = Bake(
        {"--width", std::to_string(size.width), "--height", std::to_string(size.height),
         "--colour-map", colourFile, "--height-map", heightFile, "--normal-map", In("normal.png")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    struct Expected {
      std::string file;
      int channels, bitDepth;
    };
    for (const Expected& e : {Expected{colourFile, 3, 8}, Expected{heightFile, 1, 16},
                              Expected{In("normal.png"), 3, 8}}) {
      const PngPixels map = ReadPng(e.file);
      EXPECT_EQ(map.width, size.width) << e.file;
      EXPECT_EQ(map.height, size.height) << e.file;
      EXPECT_EQ(map.channels, e.channels) << e.file;
      EXPECT_EQ(map.bitDepth, e.bitDepth) << e.file;
    }
  }
}

// A sphere wears the map without a seam: its first and last columns differ as neighbours do.
// And the rows by a pole close in on the pole's colour (ice left out, so the terrain shows).
TEST_F(BakeCommandTest, TheColourMapWrapsOnTheSphere) {
  const CommandResult result =
      Bake({"--width", "512", "--height", "256", "--colour-map", colourFile, "--set",
            "VERDANTA_ICE_V0_AMOUNT=0", "--set", "VERDANTA_ICE_V1_AMOUNT=0"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Not a terminal: no line rewritten in place.
  EXPECT_EQ(result.err.find('\r'), std::string::npos);
  const PngPixels map = ReadPng(colourFile);
  double neighbours = 0.0;
  // Every 37th pair of neighbouring columns is sampled. The divisor is the number of x values
  // visited: for width 512, x runs 0, 37, ..., 481, which is 14 values, and (512 + 35) / 37 is 14.
  for (int x = 0; x + 1 < map.width; x += 37) neighbours += ColumnDifference(map, x, x + 1);
  neighbours /= (map.width + 35) / 37;
  // The seam between the last and first columns must differ by less than twice the mean neighbour
  // difference.
  EXPECT_LT(ColumnDifference(map, 0, map.width - 1), 2.0 * neighbours);
  for (int y : {0, map.height - 1}) {
    // In the top and bottom rows, red may vary by at most 8 levels across all columns.
    std::set<uint16_t> reds;
    for (int x = 0; x < map.width; ++x) reds.insert(map.samples[(y * map.width + x) * 3]);
    EXPECT_LE(*reds.rbegin() - *reds.begin(), 8) << "row " << y;
  }
}

// Colour by the texture position from a map of linear colour, bilinear, wrapping in u.
class WornMap : public SurfaceShading {
 public:
  explicit WornMap(const PngPixels& map) : map_(map) {}

  Vector3 Sample(const ChannelSample& sample) const override {
    // Subtracting 0.5 undoes the texel-centre offset: u = 0.5 / W gives x = 0, exactly texel 0. y
    // is clamped to 0..H-1 so the poles do not wrap, while x wraps in Texel.
    const double x = sample.position.x * map_.width - 0.5;
    const double y = std::clamp(sample.position.y * map_.height - 0.5, 0.0, map_.height - 1.0);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    Vector3 colour{0, 0, 0};
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) {
        const double weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
        // The lower neighbour is clamped to the last row, so the bottom row blends with itself.
        const Vector3 texel = Texel(x0 + dx, std::min(y0 + dy, map_.height - 1));
        colour = {colour.x + weight * texel.x, colour.y + weight * texel.y,
                  colour.z + weight * texel.z};
      }
    }
    return colour;
  }

 private:
  static double Linear(uint16_t encoded) {
    const double c = encoded / 255.0;
    // Standard sRGB decoding: linear below the 0.04045 threshold, a 2.4 power curve above it.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  Vector3 Texel(int x, int y) const {
    // The double modulo maps negative columns into range: x = -1 with width 512 gives (-1 + 512) %
    // 512 = 511.
    x = (x % map_.width + map_.width) % map_.width;
    const size_t at = (static_cast<size_t>(y) * map_.width + x) * 3;
    return {Linear(map_.samples[at]), Linear(map_.samples[at + 1]), Linear(map_.samples[at + 2])};
  }

  const PngPixels& map_;
};

// The renderer draws the default planet's sphere wearing `map` for its colour, with the
// planet's own relief, as `verdanta render` would.
PngPixels RenderWearing(const PngPixels& map, int size) {
  Host host;
  host.Load(VERDANTA_PLUGIN_DIR);
  Document& document = host.AdoptDocument(NewPlanetScene());
  Node& material = *document.Materials().front();
  PressButton(*ChannelShadersOf(material).colour, 3002);
  const ChannelShaders shaders = ChannelShadersOf(material);
  SceneView view = ViewOf(SphereObjectFor(document, material));
  // The bump shader is prepared for the rendering threads, and the preparation lasts until this
  // function returns, past RenderRows.
  const PreparedShaders prepared({shaders.bump}, LinearRenderSetup(&document, 2));
  const WornMap colour(map);
  const NodeShading bump(*shaders.bump);
  view.colour = &colour;
  view.bump = &bump;
  RenderSettings settings;
  settings.width = settings.height = size;
  settings.threads = 2;
  PngPixels rendered;
  rendered.width = rendered.height = size;
  RenderRows(view, settings, [&](int, const Vector3* row) {
    for (int x = 0; x < size; ++x) {
      // Each rendered row is encoded to 8-bit sRGB and appended in the order the callback delivers
      // rows.
      for (double c : {row[x].x, row[x].y, row[x].z}) rendered.samples.push_back(EncodeSrgb8(c));
    }
  });
  return rendered;
}

double MeanDifference(const PngPixels& a, const PngPixels& b) {
  // Walks a's samples, so b must hold at least as many; the result is the mean absolute difference
  // per 8-bit sample.
  double sum = 0.0;
  for (size_t i = 0; i < a.samples.size(); ++i) sum += std::abs(a.samples[i] - b.samples[i]);
  return sum / a.samples.size();
}

// Through the renderer, not the shader: the baked map worn by the sphere is the planet that
// `verdanta render` shows, up to the map's filtering. The atmosphere's glow, which a texture
// seen head-on does not hold, is left out of both.
TEST_F(BakeCommandTest, ASphereWearingTheColourMapLooksAsTheRender) {
  // Both the render and the bake get the same --set, so the glow is off on both sides of the
  // comparison.
  const std::vector<std::string> noGlow = {"--set", "VERDANTA_CHILD_STRENGTH=0"};
  const CommandResult render =
      RunVerdanta(With({"render", "--plugins", VERDANTA_PLUGIN_DIR, "--width", "160", "--height",
                        "160", "-o", In("render.png")},
                       noGlow));
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const PngPixels rendered = ReadPng(In("render.png"));
  const std::vector<std::string> size = {"--width", "1024", "--height", "512"};
  const CommandResult sphere = Bake(With(With(size, {"--colour-map", colourFile}), noGlow));
  ASSERT_EQ(sphere.exitCode, 0) << sphere.err;
  const double worn = MeanDifference(RenderWearing(ReadPng(colourFile), 160), rendered);
  // The render of the worn map must stay within 3 levels per sample of the direct render.
  EXPECT_LT(worn, 3.0);
  // The texture-plane map is another picture altogether.
  const CommandResult plane =
      Bake(With(With(size, {"--colour-map", colourFile, "--texture-plane"}), noGlow));
  ASSERT_EQ(plane.exitCode, 0) << plane.err;
  // The texture-plane map, worn the same way, must be more than five times further off than the
  // sphere bake.
  EXPECT_GT(MeanDifference(RenderWearing(ReadPng(colourFile), 160), rendered), 5 * worn);
}

TEST_F(BakeCommandTest, HeightsSpreadOverTheSixteenBitsAndTheRangeIsToldAndStored) {
  const CommandResult result =
      Bake({"--width", "64", "--height", "32", "--height-map", heightFile});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_FALSE(fs::exists(colourFile));
  const PngPixels heights = ReadPng(heightFile);
  // With no range given, the lowest baked height maps to 0 and the highest to 65535.
  const auto [low, high] = std::minmax_element(heights.samples.begin(), heights.samples.end());
  EXPECT_EQ(*low, 0);
  EXPECT_EQ(*high, 65535);
  const std::string range = heights.texts.at("HeightRange");
  // The one stdout line repeats the stored HeightRange text split at its colon.
  EXPECT_EQ(Lines(result.out),
            std::vector<std::string>{heightFile + ": heights " + range.substr(0, range.find(':')) +
                                     " to " + range.substr(range.find(':') + 1) +
                                     " map onto 0 to 65535 (its text HeightRange: " + range + ")"});
  // A range given keeps to it.
  const CommandResult fixed = Bake(
      {"--width", "64", "--height", "32", "--height-map", heightFile, "--height-range", "-1:2.5"});
  ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
  EXPECT_EQ(ReadPng(heightFile).texts.at("HeightRange"), "-1:2.5");
}

#if VERDANTA_WITH_OPENEXR

// The exact heights, as OpenEXR's own tools open them, and the 16-bit map holds the same
// heights spread over the range it names.
TEST_F(BakeCommandTest, TheOpenExrMapHoldsTheHeightsThePngSpreads) {
  const std::string exrFile = In("height.exr");
  const CommandResult result = Bake({"--width", "48", "--height", "24", "--height-map", heightFile,
                                     "--height-map", exrFile, "--height-channel", "displacement"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const ExrHeights exact = ReadExrHeights(exrFile);
  const PngPixels spread = ReadPng(heightFile);
  ASSERT_EQ(exact.width, 48);
  ASSERT_EQ(exact.height, 24);
  const std::string text = spread.texts.at("HeightRange");
  const HeightRange range{std::stod(text.substr(0, text.find(':'))),
                          std::stod(text.substr(text.find(':') + 1))};
  const auto [low, high] = std::minmax_element(exact.samples.begin(), exact.samples.end());
  // The PNG's stored range ends must equal the lowest and highest exact heights as floats.
  EXPECT_EQ(static_cast<float>(range.low), *low);
  EXPECT_EQ(static_cast<float>(range.high), *high);
  for (size_t i = 0; i < exact.samples.size(); ++i) {
    // Every PNG sample must equal EncodeHeight16 of the matching exact height over that range.
    ASSERT_EQ(spread.samples[i], EncodeHeight16(exact.samples[i], range)) << i;
  }
#if !defined(_WIN32)
  // exrheader must open the file and exit 0.
  EXPECT_EQ(std::system(("exrheader '" + exrFile + "' > /dev/null").c_str()), 0);
#endif
}

#endif

TEST_F(BakeCommandTest, TheTexturePlaneBakeSamplesWithoutAHit) {
  const std::vector<std::string> plane = {
      "--width",        "32", "--height", "16", "--height-map", heightFile, "--texture-plane",
      "--height-range", "0:2"};
  ASSERT_EQ(Bake(plane).exitCode, 0);
  const PngPixels bump = ReadPng(heightFile);
  // The same texture-plane bake through the displacement channel must give the same heights as
  // through bump.
  ASSERT_EQ(Bake(With(plane, {"--height-channel", "displacement"})).exitCode, 0);
  // Without a hit neither copy moves its samples: the same heights.
  EXPECT_EQ(ReadPng(heightFile).samples, bump.samples);
  ASSERT_EQ(
      Bake({"--width", "32", "--height", "16", "--height-map", heightFile, "--height-range", "0:2"})
          .exitCode,
      0);
  // The sphere bake of the same size and range must give different heights.
  EXPECT_NE(ReadPng(heightFile).samples, bump.samples);
}

std::vector<std::string> AllMaps(const std::string& prefix) {
  std::vector<std::string> maps = {"--colour-map",   prefix + "c.png", "--height-map",
                                   prefix + "h.png", "--normal-map",   prefix + "n.png"};
#if VERDANTA_WITH_OPENEXR
  // The OpenEXR height map is added only when the build has OpenEXR.
  maps.insert(maps.end(), {"--height-map", prefix + "h.exr"});
#endif
  return maps;
}

// Bands baked apart and joined are the maps of one bake, byte for byte.
TEST_F(BakeCommandTest, JoinedBandsAreTheOneShotBakeByteForByte) {
  // At 21 rows, 8 bands cannot all be the same height and 1 band is the whole map, so uneven and
  // trivial splits are both covered.
  const std::vector<std::string> size = {"--width", "40",    "--height",
                                         "21",      "--set", "VERDANTA_SEED=3"};
  ASSERT_EQ(Bake(With(size, AllMaps(In("whole_")))).exitCode, 0);
  for (const int count : {1, 3, 8}) {
    std::vector<std::string> bands;
    for (int index = 1; index <= count; ++index) {
      bands.push_back(In("band" + std::to_string(index)));
      const CommandResult band = Bake(With(
          With(size, AllMaps(In("joined_"))),
          {"--tile", std::to_string(index) + "/" + std::to_string(count), "--band", bands.back()}));
      ASSERT_EQ(band.exitCode, 0) << band.err;
    }
    // Band bakes write only their band files, never the maps they name.
    EXPECT_FALSE(fs::exists(In("joined_c.png")));
    std::reverse(bands.begin(), bands.end());  // any order
    const CommandResult joined = Verdanta("assemble", bands);
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    // h.exr is skipped when it was never written, i.e. in builds without OpenEXR.
    for (const std::string map : {"c.png", "h.png", "n.png", "h.exr"}) {
      if (!fs::exists(In("whole_" + map))) continue;
      EXPECT_EQ(FileContents(In("joined_" + map)), FileContents(In("whole_" + map)))
          << map << " from " << count << " bands";
      // The joined maps are removed so the next band count must write them afresh.
      fs::remove(In("joined_" + map));
    }
    for (const std::string& band : bands) fs::remove(band);
  }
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
  // A range of 0:0.5 is chosen so some heights fall outside it. The PFM bake must print no message
  // while the PNG bake warns about clamping.
  const std::vector<std::string> size = {"--width",        "16",   "--height", "8",
                                         "--height-range", "0:0.5"};
  CommandResult result =
      Bake(With(size, {"--colour-map", colourPfm, "--height-map", heightPfm, "--checksum"}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(MessageLines(result.err).empty()) << result.err;
  const std::vector<std::string> checksums = Lines(result.out);
  ASSERT_EQ(checksums.size(), 2u) << result.out;
  EXPECT_EQ(checksums[0].rfind("colour ", 0), 0u) << checksums[0];
  EXPECT_EQ(checksums[1].rfind("height ", 0), 0u) << checksums[1];
  result = Bake(With(size, {"--height-map", heightFile}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("clamped"), std::string::npos);

  // "PF" marks three channels per texel and "Pf" one, each 16 by 8.
  EXPECT_EQ(PfmSamples(colourPfm, "PF\n16 8\n-1.0\n").size(), 16u * 8 * 3);
  const std::vector<float> heights = PfmSamples(heightPfm, "Pf\n16 8\n-1.0\n");
  ASSERT_EQ(heights.size(), 16u * 8);
  EXPECT_GT(*std::max_element(heights.begin(), heights.end()), 0.5f);
  const PngPixels png = ReadPng(heightFile);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Row y of the PNG counts from the top, and row 7 - y of the PFM is the same row counted
      // from the bottom; one level of rounding is allowed.
      const int mapped = EncodeHeight16(heights[(7 - y) * 16 + x], {0.0, 0.5});
      EXPECT_NEAR(png.samples[y * 16 + x], mapped, 1) << x << ", " << y;
    }
  }
}

TEST_F(BakeCommandTest, BadArgumentsFailWithOneLineAndWriteNothing) {
  // A folder is made under a map's name, so writing there must fail.
  fs::create_directories(In("taken.png"));
  const std::vector<std::string> size = {"--width", "8", "--height", "4"};
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  // Each case pairs arguments with a piece of the expected message. "5/5" on a 4-row map leaves a
  // band empty, "3" has no slash, and "VERDANTA_SEDE" is not a known setting.
  const std::vector<Case> cases = {
      {{}, "nothing to bake"},
      {{"--colour-map", colourFile, "--height-map", colourFile}, "two different files"},
      {{"--colour-map", colourFile, "--height-map", In("./colour.png")}, "two different files"},
      {{"--height-map", heightFile, "--height-range", "2:1"}, "--height-range"},
      {{"--height-map", heightFile, "--height-range", "low"}, "--height-range"},
      {{"--height-map", heightFile, "--height-channel", "colour"}, "--height-channel"},
      {{"--colour-map", colourFile, "--width", "0"}, "--width"},
      {{"--colour-map", colourFile, "--height", "20000"}, "--height"},
      {{"--colour-map", In("none/c.png")}, "No such file"},
      {{"--colour-map", In("taken.png")}, "it is a folder"},
      {{"--colour-map", "-"}, "this command writes files"},
      {{"--colour-map", colourFile, "--set", "VERDANTA_SEDE=1"}, "VERDANTA_SEDE"},
      {With(size, {"--colour-map", colourFile, "--tile", "0/3", "--band", In("b")}),
       "the band runs from 1 to 3"},
      {With(size, {"--colour-map", colourFile, "--tile", "4/3", "--band", In("b")}),
       "the band runs from 1 to 3"},
      {With(size, {"--colour-map", colourFile, "--tile", "5/5", "--band", In("b")}),
       "would leave some empty"},
      {With(size, {"--colour-map", colourFile, "--tile", "3", "--band", In("b")}), "--tile"},
      {With(size, {"--colour-map", colourFile, "--tile", "1/3"}), "go together"},
      {With(size, {"--colour-map", In("c.pfm"), "--tile", "1/2", "--band", In("b")}),
       "in one piece"},
      {With(size, {"--colour-map", colourFile, "--band", In("b")}), "go together"},
  };
  // The folder's names are recorded once, and every failing case must leave them unchanged.
  const std::set<std::string> before = folder.NamesIn();
  for (const Case& c : cases) {
    ExpectOneLineError(Bake(c.arguments), c.reason);
    EXPECT_EQ(folder.NamesIn(), before) << c.reason;
  }
}

TEST_F(BakeCommandTest, JoiningRefusesBandsThatDoNotMakeOneBakeAndWritesNothing) {
  struct Bake {
    std::string width = "16";
    std::string colour;
    std::vector<std::string> more;
  };
  // Bakes one band with a 16-wide, 8-high colour map by default and returns the band's path.
  // Bake's fields let a case change the width, the colour map path or extra arguments.
  const auto band = [&](const std::string& name, const std::string& tile, Bake bake) {
    const CommandResult result = standin::Bake(
        With({"--width", bake.width, "--height", "8", "--colour-map",
              bake.colour.empty() ? colourFile : bake.colour, "--tile", tile, "--band", In(name)},
             bake.more));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return In(name);
  };
  const std::string one = band("one", "1/3", {}), two = band("two", "2/3", {});
  const std::string three = band("three", "3/3", {});
  // Same tile and size as "two" but a different seed, so only the bake identity differs.
  const std::string reseeded = band("reseeded", "2/3", {"16", "", {"--set", "VERDANTA_SEED=9"}});
  const std::string larger = band("larger", "2/3", {"32", "", {}});
  const std::string ofTwo = band("of_two", "2/2", {});
  // The first 200 bytes of a valid band stand for a band cut short.
  const std::string cut = folder.Write("cut", FileContents(two).substr(0, 200)).string();
  struct Case {
    std::vector<std::string> bands;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{one, reseeded, three}, "are bands of different bakes"},
      {{one, larger, three}, "is a band of a 32x8 map"},
      {{one, ofTwo, three}, "is band 2 of 2"},
      {{one, three}, "band 2 of 3 is missing"},
      {{one, two, two}, "are both band 2 of 3"},
      {{one, cut, three}, "cut short"},
      {{one, In("absent"), three}, "absent"},
      {{folder.Write("scene.json", "{}").string()}, "not a band"},
  };
  const std::set<std::string> before = folder.NamesIn();
  for (const Case& c : cases) {
    ExpectOneLineError(Verdanta("assemble", c.bands), c.reason);
    EXPECT_EQ(folder.NamesIn(), before) << c.reason;
  }
  // A map that cannot be written where the bake named it.
  fs::create_directories(In("taken.png"));
  std::vector<std::string> elsewhere;
  for (const std::string tile : {"1/2", "2/2"}) {
    elsewhere.push_back(band("elsewhere" + tile.substr(0, 1), tile, {"16", In("taken.png"), {}}));
  }
  ExpectOneLineError(Verdanta("assemble", elsewhere), "it is a folder");
}

// A bake never writes over what it reads, nor replaces a device with a file.
TEST_F(BakeCommandTest, NoMapReplacesAnInputOrADevice) {
  Host host;
  host.Load(VERDANTA_PLUGIN_DIR);
  const std::string scene = In("v.json");
  // The scene is saved to a file so it can be both the input and a named output.
  SaveScene(host.AdoptDocument(NewPlanetScene()), scene);
  const std::string sceneBytes = FileContents(scene);
  const std::string preset = folder.Write("p.json", "{\"VERDANTA_SEED\": 4}").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  std::vector<Case> cases = {
      {{scene, "--colour-map", scene}, "it is the scene this run reads"},
      {{"--preset", preset, "--height-map", preset}, "it is the preset this run reads"},
      {{"--colour-map", std::string(VERDANTA_PLUGIN_DIR) + "/Verdanta/map.png"},
       "it lies in the plug-in folder"},
  };
#if !defined(_WIN32)
  // Devices are refused as outputs even though they can be written to.
  cases.push_back({{"--colour-map", "/dev/full"}, "not a regular file"});
  cases.push_back({{"--colour-map", "/dev/null"}, "not a regular file"});
#endif
  for (const Case& c : cases)
    ExpectOneLineError(Bake(With(c.arguments, {"--width", "8", "--height", "4"})), c.reason);
  EXPECT_EQ(FileContents(scene), sceneBytes);
  EXPECT_EQ(FileContents(preset), "{\"VERDANTA_SEED\": 4}");
}

#if !defined(_WIN32)

std::string BakeCommandLine(const std::string& arguments) {
  // The plug-in folder is single-quoted for the shell.
  return VerdantaShellCommand() + " bake --plugins '" + VERDANTA_PLUGIN_DIR + "' " + arguments;
}

// The README's recipe: GNU parallel bakes the bands side by side, and assemble joins them.
TEST_F(BakeCommandTest, TheGnuParallelRecipeMakesTheOneShotMaps) {
  const std::string maps = "--width 64 --height 32 --colour-map c.png --height-map h.png";
  const CommandResult whole = RunShell(folder.Path(), BakeCommandLine(maps));
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  fs::rename(In("c.png"), In("whole_c.png"));
  fs::rename(In("h.png"), In("whole_h.png"));
  // --halt now,fail=1 stops every job once one fails. {} becomes 1 to 4, each job bakes on one
  // thread, and the shell glob hands assemble the bands in whatever order it expands them.
  const CommandResult split =
      RunShell(folder.Path(), "parallel --halt now,fail=1 " + BakeCommandLine(maps) +
                                  " --threads 1 --tile {}/4 --band band-{}.vband ::: $(seq 4) && " +
                                  VerdantaShellCommand() + " assemble band-*.vband");
  ASSERT_EQ(split.exitCode, 0) << split.err;
  EXPECT_EQ(FileContents(In("c.png")), FileContents(In("whole_c.png")));
  EXPECT_EQ(FileContents(In("h.png")), FileContents(In("whole_h.png")));
}

// A file size limit stands in for a full disk. The colour map fits, the heights do not:
// neither is written, and the message says why.
TEST_F(BakeCommandTest, AFullDiskLeavesNoMapAndSaysSo) {
  // trap '' XFSZ ignores the signal a process gets on exceeding the file size limit, so the write
  // fails with "File too large" instead of the process being killed; ulimit -f sets that limit.
  const CommandResult result =
      RunShell(folder.Path(), "trap '' XFSZ; ulimit -f 100; " +
                                  BakeCommandLine("--width 256 --height 128 --colour-map c.png "
                                                  "--height-map h.pfm --height-map h.png"));
  ExpectOneLineError(result, "File too large");
  EXPECT_NE(result.err.find("cannot write 'h."), std::string::npos) << result.err;
  // Neither map nor any temporary remains; the folder must be empty.
  EXPECT_TRUE(folder.NamesIn().empty()) << *folder.NamesIn().begin();
}

// Stopped while it writes, a bake leaves no temporary file behind.
TEST_F(BakeCommandTest, AnInterruptLeavesNothingBehind) {
  for (const int signal : {SIGINT, SIGTERM}) {
    std::vector<std::string> words = VerdantaCommand();
    words.insert(words.end(),
                 {"bake", "--plugins", VERDANTA_PLUGIN_DIR, "--width", "8192", "--height", "4096",
                  "--colour-map", "c.png", "--height-map", "h.png"});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    // The child moves into the folder and runs the bake; exit code 126 means chdir failed and 127
    // means execv failed.
    if (child == 0) {
      if (chdir(folder.Path().c_str()) != 0) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    ASSERT_GT(child, 0);
    // Until both temporaries are there and the bake is under way.
    for (int wait = 0; wait < 600 && folder.NamesIn().size() < 3; ++wait) usleep(50000);
    EXPECT_GE(folder.NamesIn().size(), 3u);
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The bake must end by the very signal sent, and the folder must be empty afterwards.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(folder.NamesIn().empty()) << *folder.NamesIn().begin();
  }
}

#endif

}  // namespace
}  // namespace standin
