/*
 * Tests the baked-map helpers. They cover which height format a file name picks, how a height
 * range is chosen and printed, and that a MapPlan comes back unchanged from SavePlan and LoadPlan.
 * The last test has MapFiles write real height and normal maps into a temporary folder, twice:
 * once with the range found from the rows and once with it given ahead. The two sets of files must
 * match, and one is read back with ReadPng.
 */
#include "standin/render/baked_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "standin/render/band_file.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

// Only the extension counts, in either letter case, so a folder named exr leaves the file a PNG.
// Without OpenEXR support an .exr name throws instead of choosing a format.
TEST(HeightFormatOf, TheExtensionChooses) {
  EXPECT_EQ(HeightFormatOf("h.png"), HeightFormat::kPng16);
  EXPECT_EQ(HeightFormatOf("heights"), HeightFormat::kPng16);
  EXPECT_EQ(HeightFormatOf("exr/h.png"), HeightFormat::kPng16);
#if VERDANTA_WITH_OPENEXR
  EXPECT_EQ(HeightFormatOf("h.exr"), HeightFormat::kExr);
  EXPECT_EQ(HeightFormatOf("maps/H.EXR"), HeightFormat::kExr);
#else
  EXPECT_THROW(HeightFormatOf("h.exr"), std::runtime_error);
#endif
}

TEST(RangeOfHeights, ShortExactEndsAndNoEmptyRange) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float lowest, highest;
    const char* text;
  };
  // Unequal ends print in their shortest exact form. Equal ends (-2, -2) widen to -2:-1, so the
  // range is never empty. The pair of infinities that a set with no finite heights gives becomes
  // 0:1.
  for (const Case c :
       {Case{0.1f, 0.7f, "0.1:0.7"}, Case{0.013249439f, 0.8116997f, "0.013249439:0.8116997"},
        Case{-2.0f, -2.0f, "-2:-1"}, Case{inf, -inf, "0:1"}}) {
    const HeightRange range = RangeOfHeights(c.lowest, c.highest);
    EXPECT_EQ(HeightRangeText(range), c.text);
    // The range holds the heights, up to the float they came as.
    if (c.lowest < c.highest) {
      EXPECT_EQ(static_cast<float>(range.low), c.lowest);
      EXPECT_EQ(static_cast<float>(range.high), c.highest);
    }
  }
  EXPECT_EQ(HeightRangeText({0.0, 2.0}), "0:2");
  // Doubles print with enough digits to read back the same value, so 0.1 + 0.2 keeps its trailing
  // 4.
  EXPECT_EQ(HeightRangeText({0.1 + 0.2, 1e300}), "0.30000000000000004:1e+300");
}

TEST(MapPlan, TravelsInABandAsItWas) {
  MapPlan plan;
  plan.colour = "maps/colour map.png";
  plan.heights = {"h.png", "h.exr"};
  plan.normal = "n.png";
  plan.heightRange = HeightRange{-0.25, 1.5};
  plan.normalStrength = 3.5;
  plan.sphereRadius = 42.0;
  const MapPlan read = LoadPlan(SavePlan(plan), "band");
  EXPECT_EQ(read.colour, plan.colour);
  EXPECT_EQ(read.heights, plan.heights);
  EXPECT_EQ(read.normal, plan.normal);
  ASSERT_TRUE(read.heightRange);
  EXPECT_EQ(read.heightRange->low, -0.25);
  EXPECT_EQ(read.heightRange->high, 1.5);
  EXPECT_EQ(read.normalStrength, 3.5);
  EXPECT_EQ(read.sphereRadius, 42.0);
  // A default plan has no range, and that absence survives the round trip instead of turning into
  // some default range.
  EXPECT_FALSE(LoadPlan(SavePlan(MapPlan{}), "band").heightRange);
  // Both a field of the wrong type and text that is not JSON throw BandError.
  EXPECT_THROW(LoadPlan("{\"colour\": 7}", "band"), BandError);
  EXPECT_THROW(LoadPlan("not json", "band"), BandError);
}

// The 16-bit map of heights whose range comes after them is the file of the same heights
// with that range known ahead: a bake in one piece and joined bands write the same bytes.
TEST(MapFiles, HeightsWaitingForTheirRangeMakeTheSameFileAsARangeKnownAhead) {
  const TemporaryFolder folder;
  const int width = 7, height = 5;
  std::vector<std::vector<float>> rows(height, std::vector<float>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[y][x] = std::sin(0.7f * x + 1.3f * y);
  }
  // One NaN height, which must stay out of the range both here and inside MapFiles.
  rows[2][3] = std::numeric_limits<float>::quiet_NaN();
  // Writes one height map and its normal map named after `name`. With no range given, MapFiles
  // finds it from the rows and Finish returns it.
  const auto write = [&](const std::string& name, std::optional<HeightRange> range) {
    MapPlan plan;
    plan.heights = {(folder.Path() / (name + ".png")).string()};
    plan.normal = (folder.Path() / (name + "_normal.png")).string();
    MapFiles maps(plan, width, height, range);
    // There is no colour layer, so the colour row is null.
    for (int y = 0; y < height; ++y) maps.TakeRow(y, nullptr, rows[y].data());
    return maps.Finish();
  };
  const std::optional<HeightRange> found = write("found", std::nullopt);
  ASSERT_TRUE(found);
  // Both start at the opposite ends of sin's range [-1, 1], so the finite heights alone decide the
  // result.
  float lowest = 1.0f, highest = -1.0f;
  for (const std::vector<float>& row : rows) {
    for (float h : row) {
      if (std::isnan(h)) continue;
      lowest = std::min(lowest, h);
      highest = std::max(highest, h);
    }
  }
  EXPECT_EQ(HeightRangeText(*found), HeightRangeText(RangeOfHeights(lowest, highest)));
  // The second write is given the found range; its returned range is not needed.
  write("known", found);
  // Byte-for-byte equal files show that knowing the range ahead changes neither map.
  EXPECT_EQ(FileContents(folder.Path() / "found.png"), FileContents(folder.Path() / "known.png"));
  EXPECT_EQ(FileContents(folder.Path() / "found_normal.png"),
            FileContents(folder.Path() / "known_normal.png"));
  const PngPixels png = ReadPng((folder.Path() / "found.png").string());
  // The range is stored in a PNG text entry keyed HeightRange, in the same text form.
  EXPECT_EQ(png.texts.at("HeightRange"), HeightRangeText(*found));
  // The lowest and highest finite heights land on the two ends of the 16-bit scale.
  EXPECT_EQ(*std::min_element(png.samples.begin(), png.samples.end()), 0);
  EXPECT_EQ(*std::max_element(png.samples.begin(), png.samples.end()), 65535);
  // Exactly the four named maps remain in the folder, with nothing else left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 4);
}

}  // namespace
}  // namespace standin
