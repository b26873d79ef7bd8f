/*
 * Tests for GrayBitmapContext, a grey bitmap with padded rows that starts all white. drawImage
 * paints an Image into a rectangle, and makeImage reads the pixels back as an opaque Image.
 * Helpers build opaque grey pictures and read the bitmap back, either without its padding or as
 * its padding alone. Every test draws into a fresh context and compares the rows, so each
 * behaviour is checked on its own: luminance over white, nearest-centre scaling, orientation,
 * clipping, degenerate rectangles, and the bitmap-to-image round trip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/GrayBitmapContext.h"
#include "platform/graphics/Image.h"

using namespace platform::graphics;
using Rows = std::vector<std::vector<int>>;

namespace {

// An opaque grey picture; R = G = B makes the luminance exactly that grey.
Image greyPicture(int width, int height, const std::function<int(int, int)>& grey,
                  Orientation orientation = Orientation::Up) {
  // Pixels are stored row by row, four bytes each, and alpha is always 255, so drawing never
  // blends with the white background.
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto g = static_cast<std::uint8_t>(grey(x, y));
      rgba.insert(rgba.end(), {g, g, g, 255});
    }
  }
  return Image(width, height, std::move(rgba), orientation);
}

// Every stored pixel tells where it is: 16 x + y.
Image coordinates(int width, int height) {
  // Each value names its place. For example, (2, 1) gives 33. In the 16 × 8 picture the largest
  // value is 16·15 + 7 = 247, so it still fits in a byte.
  return greyPicture(width, height, [](int x, int y) { return 16 * x + y; });
}

// The bitmap's pixels, without the padding.
Rows pixelsOf(const GrayBitmapContext& context) {
  Rows rows;
  for (int y = 0; y < context.height(); ++y) {
    // Each row starts bytesPerRow bytes after the previous one, and only the first width bytes are
    // copied. This keeps the padding out of every comparison.
    const auto* row = context.data() + y * context.bytesPerRow();
    rows.emplace_back(row, row + context.width());
  }
  return rows;
}

bool paddingIsWhite(const GrayBitmapContext& context) {
  for (int y = 0; y < context.height(); ++y) {
    // Only the bytes from width up to bytesPerRow are checked, which are the padding bytes of each
    // row.
    for (int x = context.width(); x < context.bytesPerRow(); ++x) {
      if (context.data()[y * context.bytesPerRow() + x] != 255) return false;
    }
  }
  return true;
}

constexpr int W = 255;  // untouched white

TEST(GrayBitmapContextTest, StartsWhitePaddingIncluded) {
  // Five pixels plus three padding bytes make each 8-byte row, so all 24 bytes of the three rows
  // must start white.
  const GrayBitmapContext context(5, 3, 8);
  EXPECT_EQ(context.width(), 5);
  EXPECT_EQ(context.height(), 3);
  EXPECT_EQ(context.bytesPerRow(), 8);
  for (int i = 0; i < 24; ++i) ASSERT_EQ(context.data()[i], 255) << i;
}

TEST(GrayBitmapContextTest, TurnsColourIntoRoundedLuminanceOverWhite) {
  struct Case {
    std::string_view name;
    std::uint8_t r, g, b, a;
    int grey;
  } const cases[] = {
      {"black", 0, 0, 0, 255, 0},
      {"white", 255, 255, 255, 255, 255},
      {"red: 77 of 256", 255, 0, 0, 255, 77},
      {"green: 150 of 256", 0, 255, 0, 255, 149},
      {"blue: 29 of 256", 0, 0, 255, 255, 29},
      {"mixed: 141.1", 100, 150, 200, 255, 141},
      {"clear black shows white", 0, 0, 0, 0, 255},
      {"half-clear black: 127", 0, 0, 0, 128, 127},
      {"nearly clear black", 0, 0, 0, 1, 254},
      {"half-clear red: 165.65", 255, 0, 0, 128, 166},
      {"mixed, alpha 200: 152.41", 200, 100, 50, 200, 152},
  };
  // All cases go side by side into one row, one pixel per case, so a single draw checks every
  // colour.
  std::vector<std::uint8_t> rgba;
  std::vector<int> expected;
  for (const auto& c : cases) {
    rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    expected.push_back(c.grey);
  }
  const int count = static_cast<int>(std::size(cases));
  // With bytesPerRow equal to the width there is no padding, so row 0 holds exactly one grey per
  // case.
  GrayBitmapContext context(count, 1, count);
  // The rect matches the picture's size, so destination i takes source pixel i with no scaling.
  // For example, half-clear black blends to 255·(255−128)/255 = 127.
  context.drawImage(Image(count, 1, rgba), {{0, 0}, {static_cast<double>(count), 1}});
  const auto drawn = pixelsOf(context)[0];
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(drawn[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << cases[i].name;
}

TEST(GrayBitmapContextTest, CopiesOneToOneLeavingPaddingAndTheRestAlone) {
  const Image picture = coordinates(5, 3);
  GrayBitmapContext exact(5, 3, 8);
  // The 5 × 3 picture exactly fills a bitmap whose rows are padded to 8 bytes. The values must
  // land unchanged and the padding must stay white.
  exact.drawImage(picture, {{0, 0}, {5, 3}});
  EXPECT_EQ(pixelsOf(exact), (Rows{{0, 16, 32, 48, 64}, {1, 17, 33, 49, 65}, {2, 18, 34, 50, 66}}));
  EXPECT_TRUE(paddingIsWhite(exact));

  GrayBitmapContext larger(6, 4, 6);
  // The same picture in a 6 × 4 bitmap leaves the last column and the last row white.
  larger.drawImage(picture, {{0, 0}, {5, 3}});
  EXPECT_EQ(pixelsOf(larger),
            (Rows{{0, 16, 32, 48, 64, W}, {1, 17, 33, 49, 65, W}, {2, 18, 34, 50, 66, W}, {W, W, W, W, W, W}}));
}

TEST(GrayBitmapContextTest, ScalesByTakingThePixelUnderEachCentre) {
  struct Case {
    std::string_view name;
    int width, height;
    std::vector<int> columns, rows;  // the source column and row each destination takes
  } const cases[] = {
      {"0.375", 6, 3, {1, 4, 6, 9, 12, 14}, {1, 4, 6}},
      {"0.75", 12, 6, {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15}, {0, 2, 3, 4, 6, 7}},
      {"0.25 across, 1 down", 4, 8, {2, 6, 10, 14}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"2", 32, 16, {}, {}},
  };
  const Image picture = coordinates(16, 8);
  // c is a copy, so filling in the empty column and row lists below leaves the table unchanged.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    if (c.columns.empty()) {
      // At scale 2, destination i takes source i/2. For example, destinations 6 and 7 both take
      // source column 3.
      for (int i = 0; i < c.width; ++i) c.columns.push_back(i / 2);
      for (int i = 0; i < c.height; ++i) c.rows.push_back(i / 2);
    }
    // Three padding bytes per row check that scaling never writes past the width.
    GrayBitmapContext context(c.width, c.height, c.width + 3);
    // Each destination centre i + 0.5 maps back through the source-to-destination ratio. For the
    // 0.375 case, (1 + 0.5)·16/6 = 4 gives column 4, and (2 + 0.5)·16/6 ≈ 6.67 gives column 6.
    context.drawImage(picture, {{0, 0}, {static_cast<double>(c.width), static_cast<double>(c.height)}});
    Rows expected;
    for (const int row : c.rows) {
      auto& line = expected.emplace_back();
      for (const int column : c.columns) line.push_back(16 * column + row);
    }
    EXPECT_EQ(pixelsOf(context), expected);
    EXPECT_TRUE(paddingIsWhite(context));
  }

  // 18 pixels over 33: the centre of destination 27 lies exactly on source 15, which
  // taking the scale 18/33 first would round to just below.
  GrayBitmapContext stretched(33, 1, 33);
  stretched.drawImage(greyPicture(18, 1, [](int x, int) { return 10 * x; }), {{0, 0}, {33, 1}});
  // Destination 26 has its centre at 26.5·18/33 ≈ 14.45, so it takes source 14, whose grey is 140.
  EXPECT_EQ(int{stretched.data()[26]}, 140);
  EXPECT_EQ(int{stretched.data()[27]}, 150);
}

TEST(GrayBitmapContextTest, DrawsThePictureAsDisplayed) {
  // Stored 4×2, "abcd" over "efgh"; turned clockwise it shows 2×4.
  const Image right = greyPicture(
      4, 2, [](int x, int y) { return 'a' + 4 * y + x; }, Orientation::Right);
  // A quarter turn swaps the displayed size, so the stored 4 × 2 picture shows as 2 × 4.
  ASSERT_EQ(right.size(), (Size{2, 4}));

  GrayBitmapContext oneToOne(3, 5, 4);
  // The bitmap is one column and one row larger than the displayed picture, plus a padding byte
  // per row, so the draw must stop at the displayed 2 × 4.
  oneToOne.drawImage(right, {{0, 0}, right.size()});
  EXPECT_EQ(pixelsOf(oneToOne), (Rows{{'e', 'a', W}, {'f', 'b', W}, {'g', 'c', W}, {'h', 'd', W}, {W, W, W}}));
  EXPECT_TRUE(paddingIsWhite(oneToOne));

  // Scaled, the turned picture's rows and columns are what get repeated.
  GrayBitmapContext doubled(4, 8, 4);
  doubled.drawImage(right, {{0, 0}, {4, 8}});
  Rows expected;
  // Each displayed row, such as "ea", becomes two bitmap rows in which every letter is repeated
  // across two columns.
  for (const char* row : {"ea", "fb", "gc", "hd"}) {
    const std::vector<int> line{row[0], row[0], row[1], row[1]};
    expected.push_back(line);
    expected.push_back(line);
  }
  EXPECT_EQ(pixelsOf(doubled), expected);
}

TEST(GrayBitmapContextTest, ClipsARectReachingOutside) {
  const Image picture = coordinates(6, 4);

  // A negative origin crops: the picture's (2, 1) lands on the bitmap's (0, 0).
  GrayBitmapContext cropped(3, 2, 3);
  // The picture's (x, y) lands on bitmap (x − 2, y − 1). So bitmap (0, 0) takes 16·2 + 1 = 33.
  cropped.drawImage(picture, {{-2, -1}, {6, 4}});
  EXPECT_EQ(pixelsOf(cropped), (Rows{{33, 49, 65}, {34, 50, 66}}));

  // Past the right and bottom edges nothing spills into the padding.
  GrayBitmapContext overhanging(3, 2, 5);
  // The picture's (0, 0) lands on bitmap (1, 1), so bitmap row 0 and column 0 stay white.
  overhanging.drawImage(picture, {{1, 1}, {6, 4}});
  EXPECT_EQ(pixelsOf(overhanging), (Rows{{W, W, W}, {W, 0, 16}}));
  EXPECT_TRUE(paddingIsWhite(overhanging));
}

// A destination pixel is drawn only if its centre lies in [x, x + width). For x = 0.6, the centres
// 1.5 and 2.5 qualify. Centre 1.5 maps to source (1.5 − 0.6)·2/2 = 0.9, so it takes pixel 0, whose
// grey is 10.
TEST(GrayBitmapContextTest, FractionalRectsCoverThePixelsWhoseCentresTheyHold) {
  const Image picture = greyPicture(2, 1, [](int x, int) { return 10 * (x + 1); });
  struct Case {
    double x;
    std::vector<int> row;
  } const cases[] = {
      {0.5, {10, 20, W, W}},  // centres 0.5 and 1.5; 2.5 is the excluded far edge
      {0.6, {W, 10, 20, W}},  // 0.5 falls short
      {0.4, {10, 20, W, W}},  // 2.5 lies past 2.4
      {-0.5, {20, W, W, W}},  // centre 0.5 sits over the picture's second pixel
  };
  for (const auto& c : cases) {
    // A new context for each case, so one case's drawing cannot hide another's.
    GrayBitmapContext context(4, 1, 4);
    context.drawImage(picture, {{c.x, 0}, {2, 1}});
    EXPECT_EQ(pixelsOf(context)[0], c.row) << "x = " << c.x;
  }
}

TEST(GrayBitmapContextTest, DegenerateRectsAndPicturesDrawNothing) {
  const Image picture = coordinates(4, 4);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    std::string_view name;
    Rect rect;
  } const cases[] = {
      {"empty", {{0, 0}, {0, 4}}},
      {"negative width", {{4, 0}, {-4, 4}}},
      {"too thin to hold a centre", {{0.6, 0}, {0.3, 4}}},
      {"right of the bitmap", {{4, 0}, {4, 4}}},
      {"above the bitmap", {{0, -4}, {4, 3.5}}},
      {"not a number", {{nan, 0}, {4, 4}}},
      {"infinite", {{0, 0}, {infinity, 4}}},
  };
  for (const auto& c : cases) {
    GrayBitmapContext context(4, 4, 4);
    // Each of these rects either holds no destination centre or cannot be mapped at all, so the
    // whole bitmap must stay white.
    context.drawImage(picture, c.rect);
    EXPECT_EQ(pixelsOf(context), Rows(4, std::vector<int>(4, W))) << c.name;
  }
  GrayBitmapContext context(4, 4, 4);
  // A picture with no pixels leaves the bitmap white even under a full-size rect.
  context.drawImage(Image(0, 0, {}), {{0, 0}, {4, 4}});
  EXPECT_EQ(pixelsOf(context), Rows(4, std::vector<int>(4, W))) << "empty picture";

  // A rect far larger than any int still draws, every pixel from the same source pixel.
  context.drawImage(picture, {{-1e300, -1e300}, {2e300, 2e300}});
  // The first pixel must have been drawn, and every other pixel must match it.
  const int first = pixelsOf(context)[0][0];
  EXPECT_NE(first, W);
  EXPECT_EQ(pixelsOf(context), Rows(4, std::vector<int>(4, first)));
}

TEST(GrayBitmapContextTest, MakesAnOpaqueUpImageOfThePixelsWithoutPadding) {
  GrayBitmapContext context(3, 2, 5);
  context.drawImage(coordinates(3, 2), {{0, 0}, {3, 2}});
  // Writing 7 into padding column 3 of each row makes any padding copied by makeImage show up in
  // the image.
  for (int y = 0; y < 2; ++y) context.data()[y * 5 + 3] = 7;  // padding must not leak in
  // makeImage is compared against nullptr below, so it returns a pointer and must not give null
  // here.
  const auto image = context.makeImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width(), 3);
  EXPECT_EQ(image->height(), 2);
  EXPECT_EQ(image->orientation(), Orientation::Up);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const auto g = static_cast<std::uint8_t>(16 * x + y);
      // Each grey g comes back as R = G = B = g with alpha 255.
      EXPECT_EQ(image->pixel(x, y), (Image::Pixel{g, g, g, 255})) << x << "," << y;
    }
  }
}

}  // namespace
