/*
 * Round-trips a height map through ExrHeightWriter and ReadExrHeights. It also checks that an
 * unfinished writer leaves no file and that unreadable input throws InputError.
 */
#include "standin/render/exr_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "standin/resources/input_error.h"
#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

TEST(ExrHeightWriter, HoldsEveryHeightExactly) {
  const TemporaryFolder folder;
  const fs::path place = folder.Path() / "heights.exr";
  // More rows than one block of compressed scanlines, and values a half float would round.
  const int width = 5, height = 37;
  {
    OutputFile file(place);
    ExrHeightWriter writer(file, width, height);
    std::vector<float> row(width);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) row[x] = 0.1234567f * y - 1.0e-3f * x;
      writer.WriteRow(row.data());
    }
    writer.Finish();
    MoveIntoPlace({&file});
  }
  const ExrHeights read = ReadExrHeights(place.string());
  ASSERT_EQ(read.width, width);
  ASSERT_EQ(read.height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Exact equality holds because the Y channel is stored as 32-bit float, the same type that
      // was written.
      EXPECT_EQ(read.samples[y * width + x], 0.1234567f * y - 1.0e-3f * x) << x << ", " << y;
    }
  }
}

TEST(ExrHeightWriter, UnfinishedLeavesNothing) {
  const TemporaryFolder folder;
  {
    OutputFile file(folder.Path() / "heights.exr");
    ExrHeightWriter writer(file, 4, 4);
    const float row[4] = {};
    writer.WriteRow(row);
  }
  // The writer and the file go out of scope without Finish, so nothing may remain in the folder.
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST(ReadExrHeights, RefusesWhatIsNoOpenExrFile) {
  const TemporaryFolder folder;
  EXPECT_THROW(ReadExrHeights(folder.Write("fake.exr", "not an image").string()), InputError);
  // A path with no file behind it fails the same way as bytes that are no image.
  EXPECT_THROW(ReadExrHeights((folder.Path() / "missing.exr").string()), InputError);
}

}  // namespace
}  // namespace standin
