#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurement.h"

using namespace platform::graphics;
using Pixel = Image::Pixel;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Pixel kOpaqueRed{255, 0, 0, 255};
constexpr Pixel kOpaqueGreen{0, 255, 0, 255};
constexpr Pixel kClear{0, 0, 0, 0};

// The smallest box around every pixel that is not fully transparent; none when none is.
struct Ink {
  int left, top, right, bottom;  // inclusive
};
std::optional<Ink> inkOf(const Image& image) {
  std::optional<Ink> ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y)[3] == 0) continue;
      if (!ink) ink = Ink{x, y, x, y};
      ink->left = std::min(ink->left, x);
      ink->top = std::min(ink->top, y);
      ink->right = std::max(ink->right, x);
      ink->bottom = std::max(ink->bottom, y);
    }
  }
  return ink;
}

std::vector<int> alphaOfRow(const Image& image, int y) {
  std::vector<int> alphas;
  for (int x = 0; x < image.width(); ++x) alphas.push_back(image.pixel(x, y)[3]);
  return alphas;
}

std::shared_ptr<Image> verticalLine(double x, bool antialias, double lineWidth = 0) {
  BitmapContext context(10, 10);
  context.setShouldAntialias(antialias);
  if (lineWidth > 0) context.setLineWidth(lineWidth);
  context.setFillColor(kGreen);  // fills only: the line takes the stroke colour
  context.setStrokeColor(kRed);
  context.beginPath();
  context.moveTo({x, 2});
  context.addLineTo({x, 8});
  context.strokePath();
  return context.makeImage();
}

TEST(DrawingTest, AStrokedLineCoversThePixelsItsWidthCrosses) {
  struct Case {
    double x;
    bool antialias;
    double lineWidth;
    std::vector<int> alphas;  // of row 5
  } const cases[] = {
      // Half a pixel in: the default width of one point fills exactly one column.
      {5.5, true, 0, {0, 0, 0, 0, 0, 255, 0, 0, 0, 0}},
      {5.5, false, 0, {0, 0, 0, 0, 0, 255, 0, 0, 0, 0}},
      // On a pixel edge: two half columns, or the left one alone without antialiasing.
      {5, true, 0, {0, 0, 0, 0, 128, 128, 0, 0, 0, 0}},
      {5, false, 0, {0, 0, 0, 0, 255, 0, 0, 0, 0, 0}},
      {5.5, false, 3, {0, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " antialias " << c.antialias << " width " << c.lineWidth);
    const auto image = verticalLine(c.x, c.antialias, c.lineWidth);
    EXPECT_EQ(alphaOfRow(*image, 5), c.alphas);
    const int column = c.x == 5 ? 4 : 5;
    EXPECT_EQ(image->pixel(column, 5)[0], 255);  // red, also where it is half covered
    EXPECT_EQ(image->pixel(column, 5)[1], 0);
    // Butt ends: the line stops where it stops.
    EXPECT_EQ(image->pixel(column, 1), kClear);
    EXPECT_GT(image->pixel(column, 2)[3], 0);
    EXPECT_GT(image->pixel(column, 7)[3], 0);
    EXPECT_EQ(image->pixel(column, 8), kClear);
  }
}

TEST(DrawingTest, ClosingAPathDrawsItsLastSideAndStrokingUsesThePathUp) {
  const auto outline = [](bool close) {
    BitmapContext context(10, 10);
    context.setShouldAntialias(false);
    context.setStrokeColor(kRed);
    context.beginPath();
    context.moveTo({2.5, 2.5});
    context.addLineTo({7.5, 2.5});
    context.addLineTo({7.5, 7.5});
    context.addLineTo({2.5, 7.5});
    if (close) context.closePath();
    context.strokePath();
    // The path is gone: a second stroke in another colour paints nothing.
    context.setStrokeColor(kGreen);
    context.strokePath();
    return context.makeImage();
  };
  const auto closed = outline(true);
  const auto open = outline(false);
  for (int i = 2; i <= 7; ++i) {
    EXPECT_EQ(closed->pixel(i, 2), kOpaqueRed) << "top " << i;
    EXPECT_EQ(closed->pixel(7, i), kOpaqueRed) << "right " << i;
    EXPECT_EQ(closed->pixel(i, 7), kOpaqueRed) << "bottom " << i;
    EXPECT_EQ(closed->pixel(2, i), kOpaqueRed) << "left " << i;
  }
  EXPECT_EQ(open->pixel(2, 5), kClear);
  EXPECT_EQ(closed->pixel(5, 5), kClear);
}

TEST(DrawingTest, RestoringTheStateBringsBackColoursWidthAndTransform) {
  BitmapContext context(20, 10);
  context.setShouldAntialias(false);
  context.setStrokeColor(kRed);
  context.saveGState();
  context.setStrokeColor(kGreen);
  context.setLineWidth(5);
  context.translate(10, 0);
  context.restoreGState();
  context.restoreGState();  // one too many: nothing happens
  context.beginPath();
  context.moveTo({2.5, 0});
  context.addLineTo({2.5, 10});
  context.strokePath();
  const auto image = context.makeImage();
  EXPECT_EQ(alphaOfRow(*image, 5), (std::vector<int>{0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(image->pixel(2, 5), kOpaqueRed);
}

TEST(DrawingTest, ShownTextStandsOnItsBaselineInAnUpwardSpace) {
  const Font helvetica = Font::fontWithName("Helvetica", 15);
  const auto shown = [&](auto&& setUp, Point at, bool select = true) {
    BitmapContext context(120, 120);
    context.setFillColor(kRed);
    if (select) context.selectFont(helvetica);
    setUp(context);
    context.showTextAtPoint("HH", at);
    return inkOf(*context.makeImage());
  };

  // Without a font nothing is shown.
  EXPECT_FALSE(shown([](BitmapContext&) {}, {10, 50}, false));

  // In a top-left space the capitals hang below the baseline, upside down.
  auto ink = shown([](BitmapContext&) {}, {10, 50});
  ASSERT_TRUE(ink);
  EXPECT_GE(ink->top, 49);
  EXPECT_GE(ink->bottom, 58);
  EXPECT_LE(ink->bottom, 62);
  EXPECT_GE(ink->left, 10);

  // Flipped upright, they stand on it.
  ink = shown(
      [](BitmapContext& c) {
        c.translate(0, 120);
        c.scale(1, -1);
      },
      {10, 70});
  ASSERT_TRUE(ink);
  EXPECT_LE(ink->bottom, 50);
  EXPECT_GE(ink->top, 38);
  EXPECT_LE(ink->top, 42);

  // Mirrored and turned a quarter, the line runs down from (x, y) with the letters' tops to
  // the right: the place (74, 285) of a 320-point-wide view lands at (285, 74).
  ink = shown(
      [](BitmapContext& c) {
        c.scale(-1, 1);
        c.rotate(std::numbers::pi / 2);
      },
      {20, 30});
  ASSERT_TRUE(ink);
  EXPECT_GE(ink->left, 29);
  EXPECT_LE(ink->right, 30 + 12);
  EXPECT_GE(ink->top, 20);
  EXPECT_NEAR(ink->bottom, 20 + helvetica.sizeOfText("HH").width, 3);
}

TEST(DrawingTest, TextInARectangleWrapsAtWordsAndCentresEachLine) {
  const Font font = Font::systemFont(18);
  const std::string text = "Hold still please";
  const double lineHeight = font.lineHeight();
  const Rect rect{{20, 10}, {font.sizeOfText("Hold still").width + 2, lineHeight * 3}};

  BitmapContext context(260, 100);
  context.setStrokeColor(kGreen);
  context.setFillColor(kRed);
  const Size drawn = context.drawTextInRect(text, rect, font, LineBreakMode::WordWrap, TextAlignment::Center);
  EXPECT_EQ(drawn, sizeWithFont(text, font, rect.size));
  EXPECT_DOUBLE_EQ(drawn.height, 2 * lineHeight);
  const auto image = context.makeImage();

  // Each line's ink lies in its own line box and is centred in the rectangle.
  const double middle = rect.origin.x + rect.size.width / 2;
  for (int line = 0; line < 2; ++line) {
    const int top = static_cast<int>(rect.origin.y + line * lineHeight) + 1;
    const int bottom = static_cast<int>(rect.origin.y + (line + 1) * lineHeight) - 1;
    int left = 260, right = -1;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < 260; ++x) {
        if (image->pixel(x, y)[3] == 0) continue;
        ASSERT_EQ(image->pixel(x, y)[0], 255);  // the fill colour
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    ASSERT_GE(right, 0) << "line " << line;
    EXPECT_NEAR((left + right + 1) / 2.0, middle, 2.5) << "line " << line;
  }
  const auto ink = inkOf(*image);
  EXPECT_LE(ink->bottom, rect.origin.y + 2 * lineHeight + 1);

  // A rectangle one line high shows the first line only.
  BitmapContext one(260, 100);
  one.drawTextInRect(text, {{20, 10}, {rect.size.width, lineHeight}}, font);
  EXPECT_LE(inkOf(*one.makeImage())->bottom, 10 + lineHeight + 1);
}

// A 2 × 3 picture whose pixels all differ.
Image asymmetric() {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < 6; ++i) {
    const auto v = static_cast<std::uint8_t>(40 * (i + 1));
    rgba.insert(rgba.end(), {v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(i), 255});
  }
  return Image(2, 3, std::move(rgba));
}

TEST(DrawingTest, PicturesDrawUprightInEitherBaseSpaceWithoutInterpolation) {
  const Image picture = asymmetric();
  for (const auto origin : {BitmapContext::Origin::TopLeft, BitmapContext::Origin::BottomLeft}) {
    SCOPED_TRACE(origin == BitmapContext::Origin::TopLeft ? "top left" : "bottom left");
    BitmapContext context(6, 8, origin);
    context.setInterpolationQuality(InterpolationQuality::None);
    // Two pixels a pixel, over rows 1 to 6 counted from either edge of the 8 rows.
    context.drawImage(picture, {{1, 1}, {4, 6}});
    const auto image = context.makeImage();
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 6; ++column) {
        const bool inside = column >= 1 && column < 5 && row >= 1 && row < 7;
        const Pixel expected = inside ? picture.pixel((column - 1) / 2, (row - 1) / 2) : kClear;
        ASSERT_EQ(image->pixel(column, row), expected) << column << "," << row;
      }
    }
  }

  // The picture is drawn as it is shown: turned by its orientation.
  const Image turned(2, 3, picture.rgba(), Orientation::Right);
  BitmapContext context(3, 2);
  context.setInterpolationQuality(InterpolationQuality::None);
  context.drawImage(turned, {{0, 0}, {3, 2}});
  const auto image = context.makeImage();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(image->pixel(x, y), turned.displayedPixel(x, y)) << x << "," << y;
  }

  // Nothing for an empty rectangle or one that is not a number.
  BitmapContext untouched(4, 4);
  untouched.drawImage(picture, {{0, 0}, {0, 4}});
  untouched.drawImage(picture, {{0, 0}, {NAN, 4}});
  EXPECT_FALSE(inkOf(*untouched.makeImage()));
}

TEST(DrawingTest, OpaqueStrokesAndFillsKeepTheirOwnColours) {
  BitmapContext context(4, 4);
  context.setStrokeColor(kGreen);
  context.setFillColor(kRed);
  context.fillRect({{0, 0}, {2, 4}});
  context.beginPath();
  context.moveTo({3.5, 0});
  context.addLineTo({3.5, 4});
  context.strokePath();
  context.fillRect({{0, 0}, {1, 1}});
  const auto image = context.makeImage();
  EXPECT_EQ(image->pixel(1, 2), kOpaqueRed);
  EXPECT_EQ(image->pixel(3, 2), kOpaqueGreen);
  EXPECT_EQ(image->pixel(0, 0), kOpaqueRed);
}

}  // namespace
