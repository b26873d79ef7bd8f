#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/LineBreakMode.h"
#include "platform/graphics/TextAlignment.h"

namespace platform::graphics {

// How a picture is sampled when it is drawn larger, smaller or turned.
enum class InterpolationQuality {
  Default,  // smooth (bilinear)
  None,     // each pixel takes the picture's pixel under its centre
  Low,
  High,
};

// An RGBA drawing surface of whole pixels, one pixel per point, rasterised by cairo.
//
// Pixel (i, j) is the unit square [i, i + 1] × [j, j + 1] of the base space (row j counted
// from the top of the picture). So a fill of a rectangle with whole-number edges covers
// whole pixels, and a stroke of width 1 along the line x = i + 0.5 covers exactly the
// pixel column i. A stroke along a whole-number x = i lies across the edge between
// columns i - 1 and i: with antialiasing (the default) both columns are half covered,
// without it only column i - 1 is painted.
//
// The base space of a view's context has its origin at the top left and y pointing down;
// a bitmap made for picture work (Origin::BottomLeft) has it at the bottom left with y
// pointing up, as the drawing library's bitmaps have.
class BitmapContext {
 public:
  enum class Origin { TopLeft, BottomLeft };

  BitmapContext(int width, int height, Origin origin = Origin::TopLeft);

  int width() const { return width_; }
  int height() const { return height_; }

  // Colours start black; the fill colour paints fills and texts, the stroke colour lines.
  void setFillColor(const Color& color);
  void setStrokeColor(const Color& color);
  void fillRect(const Rect& rect);

  // The width of stroked lines, 1 point to begin with.
  void setLineWidth(double width);
  // On to begin with: edges blend into the pixels they cross.
  void setShouldAntialias(bool antialias);
  void setInterpolationQuality(InterpolationQuality quality);

  // A path is built from moves and lines and is used up by stroking it.
  void beginPath();
  void moveTo(const Point& point);
  void addLineTo(const Point& point);
  // A line back to the start of the current figure, joined there.
  void closePath();
  // Strokes the current path in the stroke colour and line width, butt ends and mitred
  // corners, and clears the path.
  void strokePath();

  // Keeps and brings back the colours, line width, antialiasing, interpolation, selected
  // font and transformation, nesting.
  void saveGState();
  // Does nothing without a matching save.
  void restoreGState();

  // Transformations of the current drawing space, applied as the platform applies them.
  void translate(double dx, double dy);
  void rotate(double radians);
  void scale(double sx, double sy);

  // Draws one line of text in the fill colour with the top left of its line box at `at`,
  // upright in the current space.
  void drawText(std::string_view text, const Font& font, const Point& at);

  // The font for showTextAtPoint.
  void selectFont(const Font& font);
  // Shows one line of text in the fill colour, its baseline starting at `at`, the way the
  // drawing library shows text: the glyphs stand in a space whose y axis points up, so in
  // a top-left space they come out upside down unless the space is flipped. Nothing is
  // shown before a font is selected.
  void showTextAtPoint(std::string_view text, const Point& at);

  // Draws `text` in the fill colour within `rect`, laid out as sizeWithFont lays it out
  // for the rectangle's size (only the whole lines that fit), each line placed across the
  // width by `alignment`, upright in the current space. Truncating modes are drawn like
  // word wrap, without an ellipsis. Answers the size taken.
  Size drawTextInRect(std::string_view text, const Rect& rect, const Font& font,
                      LineBreakMode lineBreakMode = LineBreakMode::WordWrap,
                      TextAlignment alignment = TextAlignment::Left);

  // Draws the picture as displayed (its orientation applied) stretched over `rect` of the
  // current space, sampled by the interpolation quality. It stands upright as the base
  // space is seen: its top row towards the top of the bitmap when nothing is turned.
  void drawImage(const Image& image, const Rect& rect);

  std::shared_ptr<Image> makeImage() const;

  // The cairo context that draws into the bitmap, for drawing code written for any cairo
  // surface (a printed page is drawn by the same code for paper and for its picture).
  cairo_t* cairoContext() const { return cr_.get(); }

 private:
  // What saveGState keeps besides cairo's own state.
  struct State {
    Color fill;
    Color stroke;
    InterpolationQuality interpolation = InterpolationQuality::Default;
    std::optional<Font> font;
  };

  void useColor(const Color& color);

  int width_;
  int height_;
  Origin origin_;
  CairoSurface surface_;
  CairoContext cr_;
  State state_;
  std::vector<State> saved_;
};

}  // namespace platform::graphics
