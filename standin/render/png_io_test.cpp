/*
 * Checks the PNG code end to end: the 8- and 16-bit encoders against worked values, PngWriter
 * output read back through ReadPng, which chunks mark colour, and the errors for too few rows, a
 * full disk or a file that is no PNG. WritePng streams rows into an OutputFile and moves it into
 * place only after Finish, so every failing case expects the temporary folder to stay empty.
 */
#include "standin/render/png_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "standin/resources/input_error.h"
#include "standin/testing/temporary_folder.h"

#if !defined(_WIN32)
#include "standin/render/file_size_limit.h"
#endif

namespace standin {
namespace {

namespace fs = std::filesystem;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(EncodeSrgb8, TransferFunctionClampAndRound) {
  struct Case {
    double linear;
    int encoded;
  };
  // Reference points of the sRGB curve: 0.5 linear is 0.7354 encoded, and the linear toe ends
  // at 0.0031308 (0.04045 encoded).
  for (const Case c : {Case{0.0, 0}, Case{1.0, 255}, Case{0.5, 188}, Case{0.0031308, 10},
                       Case{0.18, 118}, Case{-0.5, 0}, Case{7.0, 255}, Case{kNaN, 0},
                       Case{std::numeric_limits<double>::infinity(), 255}}) {
    // Worked value: 0.7354 × 255 is 187.5, rounded to 188, and 0.04045 × 255 is 10.3, so 10; 0.18
    // encodes to about 0.461, and 0.461 × 255 = 117.6, so 118.
    EXPECT_EQ(EncodeSrgb8(c.linear), c.encoded) << c.linear;
  }
}

TEST(EncodeHeight16, RangeMapsOntoSixteenBits) {
  const HeightRange range{-1.0, 3.0};
  struct Case {
    double height;
    int encoded;
  };
  for (const Case c : {Case{-1.0, 0}, Case{3.0, 65535}, Case{1.0, 32768}, Case{0.0, 16384},
                       Case{-7.0, 0}, Case{40.0, 65535}, Case{kNaN, 0}}) {
    // The range -1..3 is 4 wide, so 1.0 lies halfway and 0.5 × 65535 = 32767.5 rounds to 32768;
    // 0.0 lies a quarter up and 16383.75 rounds to 16384.
    EXPECT_EQ(EncodeHeight16(c.height, range), c.encoded) << c.height;
  }
}

// Writes rows of `layout` through PngWriter and moves the file into place.
template <typename Sample>
fs::path WritePng(const TemporaryFolder& folder, int width, PngLayout layout,
                  const std::vector<std::vector<Sample>>& rows,
                  const std::map<std::string, std::string>& texts = {}) {
  const fs::path place = folder.Path() / "image.png";
  OutputFile file(place);
  PngWriter png(file, width, static_cast<int>(rows.size()), layout, texts);
  // The writer's height is the row count, so each vector fills one image row, top first.
  for (const std::vector<Sample>& row : rows) png.WriteRow(row.data());
  png.Finish();
  MoveIntoPlace({&file});
  return place;
}

TEST(PngWriter, ColourRowsRoundTrip) {
  const TemporaryFolder folder;
  const std::vector<Vector3> linear = {{0, 0.5, 1}, {0.25, 0.75, 2}, {kNaN, 0.001, 0.9}};
  std::vector<uint8_t> rgb(9);
  // The first row is encoded from linear colours that include the out-of-range 2 and a NaN, so
  // each byte must equal EncodeSrgb8 of its component; the second row is raw bytes that must come
  // back unchanged.
  EncodeSrgbRow(linear.data(), 3, rgb.data());
  const std::vector<uint8_t> second = {1, 2, 3, 250, 251, 252, 0, 128, 255};
  const PngPixels read =
      ReadPng(WritePng<uint8_t>(folder, 3, PngLayout::kRgb8, {rgb, second}).string());
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.height, 2);
  EXPECT_EQ(read.channels, 3);
  EXPECT_EQ(read.bitDepth, 8);
  // Two rows of 3 pixels with 3 channels each make 2 × 3 × 3 = 18 samples, and the second row
  // starts at index 9.
  ASSERT_EQ(read.samples.size(), 18u);
  for (size_t i = 0; i < linear.size(); ++i) {
    EXPECT_EQ(read.samples[3 * i], EncodeSrgb8(linear[i].x)) << i;
    EXPECT_EQ(read.samples[3 * i + 1], EncodeSrgb8(linear[i].y)) << i;
    EXPECT_EQ(read.samples[3 * i + 2], EncodeSrgb8(linear[i].z)) << i;
  }
  EXPECT_EQ(std::vector<uint16_t>(read.samples.begin() + 9, read.samples.end()),
            std::vector<uint16_t>(second.begin(), second.end()));
}

TEST(PngWriter, GreyRowsRoundTripWithTheirTexts) {
  const TemporaryFolder folder;
  const std::vector<std::vector<uint16_t>> rows = {{0, 1, 256, 65535}, {258, 513, 32768, 7}};
  const PngPixels read = ReadPng(
      WritePng(folder, 4, PngLayout::kGrey16, rows, {{"HeightRange", "-0.5:2.25"}}).string());
  EXPECT_EQ(read.channels, 1);
  EXPECT_EQ(read.bitDepth, 16);
  EXPECT_EQ(read.samples, std::vector<uint16_t>({0, 1, 256, 65535, 258, 513, 32768, 7}));
  EXPECT_EQ(read.texts, (std::map<std::string, std::string>{{"HeightRange", "-0.5:2.25"}}));
}

// Only colour says it is sRGB: a reader that took normals or heights for sRGB would convert them.
TEST(PngWriter, OnlyColourIsMarkedAsSrgb) {
  const TemporaryFolder folder;
  for (const PngLayout layout : {PngLayout::kRgb8, PngLayout::kRgb8Data, PngLayout::kGrey16}) {
    // Three uint16_t are 6 bytes, a whole row of width 2 in either RGB layout (2 × 3 bytes) and
    // more than the 4 bytes a grey row needs, so one row vector serves every layout.
    const std::vector<std::vector<uint16_t>> rows(1, std::vector<uint16_t>(3));
    const std::string bytes = FileContents(WritePng(folder, 2, layout, rows));
    // The chunk names are searched in the raw file bytes, so kRgb8Data must carry neither mark.
    EXPECT_EQ(bytes.find("sRGB") != std::string::npos, layout == PngLayout::kRgb8);
    EXPECT_EQ(bytes.find("gAMA") != std::string::npos, layout == PngLayout::kGrey16);
  }
}

TEST(PngWriter, TooFewRowsIsAnErrorAndLeavesNothing) {
  const TemporaryFolder folder;
  {
    OutputFile file(folder.Path() / "image.png");
    PngWriter png(file, 2, 3, PngLayout::kRgb8);
    const uint8_t row[6] = {};
    png.WriteRow(row);
    // The image was declared 3 rows high and only 1 row was written.
    EXPECT_THROW(png.Finish(), std::runtime_error);
  }
  // This runs after the block, once the writer and the OutputFile are gone without MoveIntoPlace,
  // so not even a partial file may remain.
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

#if !defined(_WIN32)

// Today a full disk reads "cannot encode the image: Write Error"; the system's reason, with
// the file's name, says what happened.
TEST(PngWriter, AFullDiskIsReportedAsTheSystemSaysIt) {
  const TemporaryFolder folder;
  const fs::path place = folder.Path() / "image.png";
  std::string message;
  {
    OutputFile file(place);
    // With this limit, writes past 4096 bytes fail, and 512 × 512 two-byte samples are far more
    // than that.
    const FileSizeLimit limit(4096);
    try {
      const int width = 512;
      PngWriter png(file, width, width, PngLayout::kGrey16);
      std::vector<uint16_t> row(width);
      for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) row[x] = static_cast<uint16_t>(x * 7919 + y * 104729);
        png.WriteRow(row.data());
      }
      png.Finish();
    } catch (const std::runtime_error& error) {
      // A throw from construction, from a row or from Finish all land here; if nothing throws, the
      // message stays empty and the check below fails.
      message = error.what();
    }
  }
  EXPECT_EQ(message, "cannot write '" + place.string() + "': File too large");
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

#endif

TEST(ReadPng, RefusesWhatIsNotAPng) {
  const TemporaryFolder folder;
  const std::string path = folder.Write("fake.png", "not an image").string();
  EXPECT_THROW(ReadPng(path), InputError);
  EXPECT_THROW(ReadPng((folder.Path() / "missing.png").string()), InputError);
}

}  // namespace
}  // namespace standin
