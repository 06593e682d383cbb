/*
 * Checks that the checksum changes with a single last-bit change, with the sign of zero, or with
 * the shape. It also checks that the checksum matches a fixed value on every processor.
 */
#include "standin/render/image_checksum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace standin {
namespace {

TEST(ExactChecksum, TellsApartImagesThatDifferInTheLastBitOrInShape) {
  Image image(2, 1);
  image.pixels = {{0.25, 0.5, 0.75}, {1.0, 0.0, -0.0}};
  const uint64_t original = ExactChecksumOf(image);
  EXPECT_EQ(ExactChecksumOf(image), original);
  EXPECT_EQ(ChecksumText(original).size(), 16u);

  Image nudged = image;
  nudged.pixels[1].x = std::nextafter(1.0, 2.0);
  EXPECT_NE(ExactChecksumOf(nudged), original);
  Image signedZero = image;
  // 0.0 and -0.0 compare equal but differ in the sign bit, which the checksum must see.
  signedZero.pixels[1].z = 0.0;
  EXPECT_NE(ExactChecksumOf(signedZero), original);
  Image reshaped = image;
  // Only the shape changes here; the pixels stay the same.
  reshaped.width = 1;
  reshaped.height = 2;
  EXPECT_NE(ExactChecksumOf(reshaped), original);

  GreyImage grey(1, 1);
  grey.pixels = {0.5};
  GreyImage greyNudged = grey;
  greyNudged.pixels[0] = std::nextafter(0.5, 0.0);
  EXPECT_NE(ExactChecksumOf(grey), ExactChecksumOf(greyNudged));
}

TEST(ExactChecksum, IsTheSameOnEveryProcessor) {
  Image image(1, 1);
  image.pixels = {{0.1, 0.2, 0.3}};
  // FNV-1a of the little-endian bit patterns of 1, 1, 0.1, 0.2 and 0.3.
  EXPECT_EQ(ChecksumText(ExactChecksumOf(image)), "04ab124247100b05");
}

}  // namespace
}  // namespace standin
