#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "mendaro/scan/ImageRotation.h"
#include "platform/graphics/Image.h"

using mendaro::CGImageRotated180;
using mendaro::CGImageRotated90;
using platform::graphics::Image;

namespace {

// A picture whose every pixel has its own colour, from its place.
Image numbered(int width, int height) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(10 + 20 * x), static_cast<std::uint8_t>(10 + 20 * y), 99, 255});
    }
  }
  return Image(width, height, std::move(rgba));
}

TEST(ImageRotationTest, AQuarterTurnOfASquareTurnsItClockwise) {
  const Image square = numbered(3, 3);
  const auto turned = CGImageRotated90(square);
  ASSERT_TRUE(turned);
  ASSERT_EQ(turned->width(), 3);
  ASSERT_EQ(turned->height(), 3);
  // The top left corner goes to the top right, the left column becomes the top row.
  EXPECT_EQ(turned->pixel(2, 0), square.pixel(0, 0));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(turned->pixel(x, y), square.pixel(y, 2 - x)) << x << "," << y;
  }
}

TEST(ImageRotationTest, AQuarterTurnOfATallBandLaysItsFirstColumnsAlongTheRows) {
  // Row r of the turned w × h band reads column (r + 1/2) × w / h from the bottom up: for
  // the one-dimensional scan's band, 10 wide and hundreds tall, the first column on every row.
  for (const auto& [width, height] : {std::pair{3, 6}, std::pair{2, 7}, std::pair{10, 120}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const Image band = numbered(width, height);
    const auto turned = CGImageRotated90(band);
    ASSERT_TRUE(turned);
    ASSERT_EQ(turned->width(), height);
    ASSERT_EQ(turned->height(), width);
    for (int y = 0; y < width; ++y) {
      const int column = static_cast<int>((y + 0.5) * width / height);
      if (width * width < height) {
        ASSERT_EQ(column, 0);
      }
      for (int x = 0; x < height; ++x)
        ASSERT_EQ(turned->pixel(x, y), band.pixel(column, height - 1 - x)) << x << "," << y;
    }
  }
}

TEST(ImageRotationTest, AHalfTurnMovesEveryPixelToItsOpposite) {
  const Image picture = numbered(4, 3);
  const auto turned = CGImageRotated180(picture);
  ASSERT_TRUE(turned);
  ASSERT_EQ(turned->width(), 4);
  ASSERT_EQ(turned->height(), 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(turned->pixel(x, y), picture.pixel(3 - x, 2 - y)) << x << "," << y;
  }
  // The turns of the one-dimensional scan, one after the other.
  const auto both = CGImageRotated180(*CGImageRotated90(numbered(2, 5)));
  ASSERT_TRUE(both);
  EXPECT_EQ(both->width(), 5);
  EXPECT_EQ(both->pixel(0, 0), numbered(2, 5).pixel(0, 0));
  EXPECT_EQ(both->pixel(4, 1), numbered(2, 5).pixel(0, 4));
}

TEST(ImageRotationTest, AnEmptyPictureTurnsIntoNone) {
  const Image empty(0, 0, {});
  EXPECT_EQ(CGImageRotated90(empty), nullptr);
  EXPECT_EQ(CGImageRotated180(empty), nullptr);
}

}  // namespace
