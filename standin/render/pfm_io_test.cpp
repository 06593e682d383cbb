#include "standin/render/pfm_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace standin {
namespace {

// The floats after the header, in file order.
std::vector<float> Samples(const std::string& bytes, size_t headerSize) {
  std::vector<float> samples;
  for (size_t at = headerSize; at + 4 <= bytes.size(); at += 4) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    float sample = 0;
    std::memcpy(&sample, &bits, sizeof sample);
    samples.push_back(sample);
  }
  return samples;
}

TEST(Pfm, ColourKeepsEveryValueBottomRowFirst) {
  Image image(2, 2);
  image.At(0, 0) = {0.25, -1.5, 3.0};  // top left
  image.At(1, 0) = {1e-30, 0, 1};
  image.At(0, 1) = {0.1, 0.2, 0.3};  // bottom left
  image.At(1, 1) = {std::numeric_limits<double>::infinity(), 2, 1e40};
  const std::string bytes = EncodeColourPfm(image);
  const std::string header = "PF\n2 2\n-1.0\n";
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  ASSERT_EQ(bytes.size(), header.size() + 2 * 2 * 3 * 4);
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> expected = {0.1f,  0.2f,  0.3f, inf,    2.0f, inf,
                                       0.25f, -1.5f, 3.0f, 1e-30f, 0.0f, 1.0f};
  EXPECT_EQ(Samples(bytes, header.size()), expected) << "1e40 is beyond a float: infinity";
}

TEST(Pfm, GreyHoldsOneValuePerPixel) {
  GreyImage heights(3, 1);
  heights.pixels = {-0.5, 0.75, std::numeric_limits<double>::quiet_NaN()};
  const std::string bytes = EncodeGreyPfm(heights);
  const std::string header = "Pf\n3 1\n-1.0\n";
  ASSERT_EQ(bytes.substr(0, header.size()), header);
  const std::vector<float> samples = Samples(bytes, header.size());
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0], -0.5f);
  EXPECT_EQ(samples[1], 0.75f);
  EXPECT_TRUE(std::isnan(samples[2]));
}

}  // namespace
}  // namespace standin
