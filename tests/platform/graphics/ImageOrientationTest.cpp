#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/GrayBitmapContext.h"
#include "platform/graphics/Image.h"

using namespace platform::graphics;

namespace {

// A 3×2 stored picture whose pixels are the letters a…f as grey levels:
//   a b c
//   d e f
Image letters(Orientation orientation) {
  std::vector<std::uint8_t> rgba;
  for (const char letter : std::string("abcdef")) {
    const auto grey = static_cast<std::uint8_t>(letter);
    rgba.insert(rgba.end(), {grey, grey, grey, 255});
  }
  return Image(3, 2, std::move(rgba), orientation);
}

TEST(ImageOrientationTest, ShowsTheStoredPixelsTurnedAsEachOrientationSays) {
  struct Case {
    Orientation orientation;
    std::vector<std::string> shown;  // the displayed rows, top to bottom
  } const cases[] = {
      {Orientation::Up, {"abc", "def"}},
      {Orientation::Down, {"fed", "cba"}},
      {Orientation::UpMirrored, {"cba", "fed"}},    // EXIF 2
      {Orientation::DownMirrored, {"def", "abc"}},  // EXIF 4
      // EXIF 6, a photo from an upright phone: turned clockwise, so the stored top row
      // becomes the right-hand column, read downwards.
      {Orientation::Right, {"da", "eb", "fc"}},
      // EXIF 8: turned counter-clockwise, the stored top row is the left column, read upwards.
      {Orientation::Left, {"cf", "be", "ad"}},
      {Orientation::LeftMirrored, {"ad", "be", "cf"}},   // EXIF 5, the transpose
      {Orientation::RightMirrored, {"fc", "eb", "da"}},  // EXIF 7
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    const Image image = letters(c.orientation);
    EXPECT_EQ(image.orientation(), c.orientation);
    const int shownWidth = static_cast<int>(c.shown[0].size());
    const int shownHeight = static_cast<int>(c.shown.size());
    EXPECT_EQ(image.size(), (Size{static_cast<double>(shownWidth), static_cast<double>(shownHeight)}));
    // The stored accessors do not turn.
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.pixel(2, 0)[0], 'c');

    // Drawing shows the same picture as the pixel lookup.
    GrayBitmapContext context(shownWidth, shownHeight, shownWidth);
    context.drawImage(image, {{0, 0}, image.size()});
    for (int y = 0; y < shownHeight; ++y) {
      std::string looked, drawn;
      for (int x = 0; x < shownWidth; ++x) {
        looked += static_cast<char>(image.displayedPixel(x, y)[0]);
        drawn += static_cast<char>(context.data()[y * shownWidth + x]);
      }
      EXPECT_EQ(looked, c.shown[static_cast<std::size_t>(y)]) << "row " << y;
      EXPECT_EQ(drawn, c.shown[static_cast<std::size_t>(y)]) << "drawn row " << y;
    }
  }
}

TEST(ImageOrientationTest, DefaultsToUp) {
  const Image image(2, 1, std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(image.orientation(), Orientation::Up);
  EXPECT_EQ(image.size(), (Size{2, 1}));
}

}  // namespace
