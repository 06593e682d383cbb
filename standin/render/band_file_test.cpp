/*
 * Tests band files. BandFirstRow must cover every row once with non-empty bands in order. A
 * written band must read back with its header, its rows and the range of its finite heights. A
 * missing colour layer must take no space. BandReader must refuse empty, foreign, truncated,
 * overlong and inconsistent files with a matching reason.
 */
#include "standin/render/band_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

TEST(BandFirstRow, BandsCoverEveryRowOnceInOrder) {
  for (int height : {1, 7, 64, 1000}) {
    // count never exceeds height, because the reader refuses more bands than rows.
    for (int count = 1; count <= std::min(height, 9); ++count) {
      EXPECT_EQ(BandFirstRow(1, count, height), 0);
      EXPECT_EQ(BandFirstRow(count + 1, count, height), height);
      for (int index = 1; index <= count; ++index) {
        // Strictly rising starts, with the first at 0 and the end at height, mean every band has
        // rows and no row is shared or skipped.
        EXPECT_LT(BandFirstRow(index, count, height), BandFirstRow(index + 1, count, height))
            << index << " of " << count << " in " << height;
      }
    }
  }
}

// Band 2 of 3 in a 7-row map covers rows 2 and 3, so rowCount is 2.
BandHeader SecondOfThree() {
  BandHeader header;
  header.bake = 0x0123456789abcdefull;
  header.width = 3;
  header.height = 7;
  header.index = 2;
  header.count = 3;
  header.firstRow = BandFirstRow(2, 3, 7);
  header.rowCount = BandFirstRow(3, 3, 7) - header.firstRow;
  header.colour = true;
  header.heights = true;
  header.plan = "{\"colour\": \"c.png\"}";
  return header;
}

fs::path WriteBand(const TemporaryFolder& folder, const BandHeader& header) {
  const fs::path place = folder.Path() / "band";
  OutputFile file(place);
  BandWriter band(file, header);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int row = 0; row < header.rowCount; ++row) {
    // The last colour byte carries the row number, so the reader can check the order.
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, static_cast<uint8_t>(row)};
    // Column 0 falls and column 2 rises with the row, so the range comes from the last row; the
    // NaN stays out of it.
    const float heights[] = {-0.5f * row, nan, 2.0f + row};
    band.WriteRow(rgb, heights);
  }
  band.Finish();
  MoveIntoPlace({&file});
  return place;
}

TEST(BandFile, HoldsItsHeaderAndRowsAndTheRangeOfItsFiniteHeights) {
  const TemporaryFolder folder;
  const BandHeader written = SecondOfThree();
  BandReader reader(WriteBand(folder, written).string());
  const BandHeader& read = reader.Header();
  EXPECT_EQ(read.bake, written.bake);
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.height, 7);
  EXPECT_EQ(read.index, 2);
  EXPECT_EQ(read.count, 3);
  EXPECT_EQ(read.firstRow, written.firstRow);
  EXPECT_EQ(read.rowCount, written.rowCount);
  EXPECT_TRUE(read.colour);
  EXPECT_TRUE(read.heights);
  EXPECT_EQ(read.plan, written.plan);
  // With 2 rows the range is -0.5 to 3.
  EXPECT_EQ(read.lowest, -0.5f * (written.rowCount - 1));
  EXPECT_EQ(read.highest, 2.0f + written.rowCount - 1);
  for (int row = 0; row < read.rowCount; ++row) {
    uint8_t rgb[9];
    float heights[3];
    reader.ReadRow(rgb, heights);
    EXPECT_EQ(rgb[8], row);
    EXPECT_EQ(heights[0], -0.5f * row);
    EXPECT_TRUE(std::isnan(heights[1]));
    EXPECT_EQ(heights[2], 2.0f + row);
  }
}

// The reader's exact size check would refuse the band if the writer kept room for the absent
// colour.
TEST(BandFile, ALayerLeftOutTakesNoRoom) {
  const TemporaryFolder folder;
  BandHeader header = SecondOfThree();
  header.colour = false;
  const fs::path place = WriteBand(folder, header);
  BandReader reader(place.string());
  float heights[3];
  reader.ReadRow(nullptr, heights);
  // Row 0's third height is 2 + 0.
  EXPECT_EQ(heights[2], 2.0f);
}

TEST(BandReader, RefusesWhatIsNoWholeBand) {
  const TemporaryFolder folder;
  const fs::path band = WriteBand(folder, SecondOfThree());
  const std::string bytes = [&] {
    std::ifstream stream(band, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }();
  std::string otherIndex = bytes;
  // Offset 34 is the index field, after the 14-byte magic, version, bake, width and height. Index
  // 3 is still within count, so only the firstRow check catches it, since band 3 would start at 4,
  // not 2.
  otherIndex[14 + 4 + 8 + 8] = 3;  // band 3 of 3 would start at another row
  struct Case {
    std::string name, contents, reason;
  };
  // The header case keeps 30 bytes, right magic but less than the fixed header, so the read fails
  // as not a band.
  const std::vector<Case> cases = {
      {"empty", "", "not a band"},
      {"text", "VERDANTA SCENE\nsomething else entirely", "not a band"},
      {"short", bytes.substr(0, bytes.size() - 1), "cut short"},
      {"header", bytes.substr(0, 30), "not a band"},
      {"long", bytes + "x", "more than its rows"},
      {"index", otherIndex, "damaged"},
  };
  for (const Case& c : cases) {
    const fs::path file = folder.Write(c.name, c.contents);
    try {
      BandReader reader(file.string());
      ADD_FAILURE() << c.name << " was read";
    } catch (const BandError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
          << c.name << ": " << error.what();
    }
  }
  // A missing file throws BandError from the failed open.
  EXPECT_THROW(BandReader((folder.Path() / "absent").string()), BandError);
}

}  // namespace
}  // namespace standin
