/*
 * Tests two helpers. imageFromBGRA reads rows of blue-green-red-x bytes, possibly padded, into an
 * opaque Image, and refuses sizes the byte buffer cannot back. imageWithImageInRect cuts out the
 * whole pixels that a rectangle touches, clipped to the picture, and gives none when nothing
 * remains. A small picture whose red and green channels give each pixel's own x and y shows where
 * every cut came from. Checking only the first and last pixel of a cut fixes both its origin and
 * its size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/graphics/BGRAImage.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCropping.h"

namespace platform::graphics {
namespace {

using Pixel = Image::Pixel;

TEST(BGRAImageTest, ReadsBlueGreenRedIgnoringTheFourthByteAndThePaddingOfEachRow) {
  // Two rows of three pixels, each row padded to 16 bytes; the last row needs no padding.
  // The fourth bytes are 0: a camera frame's alpha is meaningless and must not make the
  // picture transparent.
  const std::vector<std::uint8_t> bytes{
      0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 9, 9, 9, 9,   // red, green, blue, padding
      10, 20, 30, 7, 1, 2, 3, 0, 255, 255, 255, 99,           // (30,20,10), (3,2,1), white
  };
  // Each 16-byte row holds three 4-byte pixels plus 4 padding bytes. The last row stops after its
  // 12 pixel bytes, for 28 bytes in all.
  const auto image = imageFromBGRA(3, 2, 16, bytes);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width(), 3);
  ASSERT_EQ(image->height(), 2);
  // The first pixel's bytes 0, 0, 255 are blue, green, red, so they come out as pure red with
  // alpha forced to 255.
  EXPECT_EQ(image->pixel(0, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(image->pixel(1, 0), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(image->pixel(2, 0), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(image->pixel(0, 1), (Pixel{30, 20, 10, 255}));
  EXPECT_EQ(image->pixel(1, 1), (Pixel{3, 2, 1, 255}));
  EXPECT_EQ(image->pixel(2, 1), (Pixel{255, 255, 255, 255}));
}

TEST(BGRAImageTest, RefusesSizesThatDoNotFitTheBytes) {
  struct Case {
    const char* what;
    std::size_t width;
    std::size_t height;
    std::size_t bytesPerRow;
    std::size_t byteCount;
  };
  // Each case breaks exactly one rule. For example, 4 pixels need 16 bytes per row but 15 are
  // given. The last row needs 16 + 12 = 28 bytes but 27 are given. A stride of SIZE_MAX overflows
  // once multiplied by the row count.
  const Case cases[] = {
      {"no columns", 0, 2, 16, 64},
      {"no rows", 2, 0, 16, 64},
      {"rows shorter than four bytes a pixel", 4, 2, 15, 64},
      {"one byte short of the last row", 3, 2, 16, 27},
      {"more pixels than any picture may have", 100'000, 100'000, 400'000, 64},
      {"a stride that would wrap around", 2, 3, std::numeric_limits<std::size_t>::max(), 64},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes(c.byteCount, 128);
    // Every case must be refused whatever the bytes hold, so they are all set to 128.
    EXPECT_FALSE(imageFromBGRA(c.width, c.height, c.bytesPerRow, bytes)) << c.what;
  }
  // 16 bytes for the first row plus 12 for the last are enough, which shows the padding after the
  // last row is never required.
  const std::vector<std::uint8_t> justEnough(16 + 12, 128);
  EXPECT_TRUE(imageFromBGRA(3, 2, 16, justEnough));
}

// A 4 × 3 picture whose pixel (x, y) has red x and green y, to see where a cut comes from.
Image coordinatePicture() {
  // Red is x and green is y, so a pixel's colour tells which source pixel it was cut from.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
  }
  return Image(4, 3, std::move(rgba));
}

TEST(ImageCroppingTest, CutsTheWholePixelsCoveringTheRectangleClippedToThePicture) {
  struct Case {
    const char* what;
    Rect rect;
    int x, y, width, height;
  };
  // Fractional edges round outwards. For example, x 0.5 to 1.5 covers pixels 0 and 1. Negative
  // sizes are measured from the other corner: x 3 with width −2 spans 1 to 3. Clipping then cuts y
  // 2 to 3 down to one row.
  const Case cases[] = {
      {"inside", {{1, 1}, {2, 2}}, 1, 1, 2, 2},
      {"the whole picture", {{0, 0}, {4, 3}}, 0, 0, 4, 3},
      {"fractional edges move outwards", {{0.5, 0.25}, {1, 1}}, 0, 0, 2, 2},
      {"over the right and bottom edges", {{2, 1}, {10, 10}}, 2, 1, 2, 2},
      {"over the left and top edges", {{-3, -1}, {5, 2}}, 0, 0, 2, 1},
      {"negative sizes count from the other corner", {{3, 3}, {-2, -1}}, 1, 2, 2, 1},
  };
  const auto picture = coordinatePicture();
  for (const auto& c : cases) {
    const auto cut = imageWithImageInRect(picture, c.rect);
    ASSERT_TRUE(cut) << c.what;
    EXPECT_EQ(cut->width(), c.width) << c.what;
    EXPECT_EQ(cut->height(), c.height) << c.what;
    // The first pixel checks the cut's origin. The last pixel checks that its size runs to the
    // expected far corner.
    EXPECT_EQ(cut->pixel(0, 0), (Pixel{static_cast<std::uint8_t>(c.x), static_cast<std::uint8_t>(c.y), 0, 255})) << c.what;
    EXPECT_EQ(cut->pixel(c.width - 1, c.height - 1),
              (Pixel{static_cast<std::uint8_t>(c.x + c.width - 1), static_cast<std::uint8_t>(c.y + c.height - 1), 0, 255}))
        << c.what;
  }
}

TEST(ImageCroppingTest, GivesNoneWhenNothingOfTheRectangleLiesOnThePicture) {
  const double nan = std::nan("");
  const double infinity = std::numeric_limits<double>::infinity();
  // Each rect leaves no whole pixel on the 4 × 3 picture. For example, x from 4 to 6 starts at the
  // right edge, and a zero height covers no row.
  const std::pair<const char*, Rect> cases[] = {
      {"right of it", {{4, 0}, {2, 2}}},
      {"above it", {{0, -5}, {4, 5}}},
      {"no width", {{1, 1}, {0, 2}}},
      {"no height", {{1.5, 1}, {2, 0}}},
      {"not a number", {{nan, 0}, {2, 2}}},
      {"endless", {{0, 0}, {infinity, 2}}},
  };
  const auto picture = coordinatePicture();
  for (const auto& [what, rect] : cases) EXPECT_FALSE(imageWithImageInRect(picture, rect)) << what;
  // A picture with no pixels gives none even for a rect at its origin.
  EXPECT_FALSE(imageWithImageInRect(Image(0, 0, {}), Rect{{0, 0}, {1, 1}}));
}

TEST(ImageCroppingTest, CutsStoredPixelsAndShowsTheCutAsStored) {
  // Turned right, the picture displays as 3 × 4. x = 3 lies outside that, but inside the stored
  // width of 4.
  const Image turned(4, 3, coordinatePicture().rgba(), Orientation::Right);
  const auto cut = imageWithImageInRect(turned, Rect{{3, 0}, {1, 1}});
  ASSERT_TRUE(cut);
  // The cut holds stored pixel (3, 0) and shows it upright rather than turned.
  EXPECT_EQ(cut->pixel(0, 0), (Pixel{3, 0, 0, 255}));
  EXPECT_EQ(cut->orientation(), Orientation::Up);
}

}  // namespace
}  // namespace platform::graphics
