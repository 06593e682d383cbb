/*
 * Tests PfmWriter by writing small maps to a temporary folder and decoding the raw bytes after the
 * header: rows come out bottom first, float values are kept bit for bit, and a short map or the
 * standard output is refused.
 */
#include "standin/render/pfm_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "standin/testing/temporary_folder.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

// Writes the rows, top first, and answers the file's bytes.
std::string WritePfm(const fs::path& place, int width, int height, int channels,
                     const std::vector<std::vector<float>>& rows) {
  {
    OutputFile file(place);
    PfmWriter writer(file, width, height, channels);
    for (const std::vector<float>& row : rows) writer.WriteRow(row.data());
    writer.Finish();
    MoveIntoPlace({&file});
  }
  std::ifstream stream(place, std::ios::binary);
  // The file is read after the OutputFile is gone, so only the moved place is read.
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

// The floats after the header, in file order.
std::vector<float> Samples(const std::string& bytes, size_t headerSize) {
  std::vector<float> samples;
  for (size_t at = headerSize; at + 4 <= bytes.size(); at += 4) {
    uint32_t bits = 0;
    // Samples are assembled low byte first, matching the writer's little-endian order.
    for (int i = 0; i < 4; ++i) bits |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    float sample = 0;
    std::memcpy(&sample, &bits, sizeof sample);
    samples.push_back(sample);
  }
  return samples;
}

TEST(PfmWriter, ColourKeepsEveryValueBottomRowFirst) {
  const TemporaryFolder folder;
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> top = {0.25f, -1.5f, 3.0f, 1e-30f, 0.0f, 1.0f};
  const std::vector<float> bottom = {0.1f, 0.2f, 0.3f, inf, 2.0f, -0.0f};
  const std::string bytes = WritePfm(folder.Path() / "c.pfm", 2, 2, 3, {top, bottom});
  const std::string header = "PF\n2 2\n-1.0\n";
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  // 2 by 2 pixels, 3 channels, 4 bytes each: 48 bytes after the header.
  ASSERT_EQ(bytes.size(), header.size() + 2 * 2 * 3 * 4);
  // The bottom row is given second but comes first in the file.
  std::vector<float> expected = bottom;
  expected.insert(expected.end(), top.begin(), top.end());
  const std::vector<float> samples = Samples(bytes, header.size());
  EXPECT_EQ(samples, expected);
  // Negative zero compares equal to zero, so only its sign bit shows that its bits were kept.
  EXPECT_TRUE(std::signbit(samples[5]));
}

TEST(PfmWriter, GreyHoldsOneValuePerPixel) {
  const TemporaryFolder folder;
  const std::string bytes = WritePfm(folder.Path() / "g.pfm", 3, 1, 1,
                                     {{-0.5f, 0.75f, std::numeric_limits<float>::quiet_NaN()}});
  const std::string header = "Pf\n3 1\n-1.0\n";
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  const std::vector<float> samples = Samples(bytes, header.size());
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0], -0.5f);
  EXPECT_EQ(samples[1], 0.75f);
  EXPECT_TRUE(std::isnan(samples[2]));
}

// A map cut short is no map: nothing is left, and the standard output cannot take one.
TEST(PfmWriter, RefusesToEndEarlyOrToWriteToTheStandardOutput) {
  const TemporaryFolder folder;
  {
    OutputFile file(folder.Path() / "short.pfm");
    PfmWriter writer(file, 1, 2, 1);
    const float row[1] = {1.0f};
    writer.WriteRow(row);
    EXPECT_THROW(writer.Finish(), std::runtime_error);
  }
  // Finish threw before the file was finished, so the destructor removed the temporary and nothing
  // was ever moved.
  EXPECT_TRUE(fs::is_empty(folder.Path()));
  OutputFile standardOutput("-", OutputKind::kText);
  // kText keeps OutputFile from refusing a terminal, so the refusal comes from PfmWriter itself.
  EXPECT_THROW(PfmWriter(standardOutput, 1, 1, 1), std::runtime_error);
}

}  // namespace
}  // namespace standin
