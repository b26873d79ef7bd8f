#pragma once

#include <memory>
#include <string_view>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform::graphics {

// An RGBA drawing surface of whole pixels, one pixel per point, with the origin at the
// top left and the y axis pointing down, rasterised by cairo.
class BitmapContext {
 public:
  BitmapContext(int width, int height);

  void setFillColor(const Color& color);
  void fillRect(const Rect& rect);

  // Transformations of the current drawing space, applied as the platform applies them.
  void translate(double dx, double dy);
  void rotate(double radians);
  void scale(double sx, double sy);

  // Draws one line of text in the fill colour with the top left of its line box at `at`.
  void drawText(std::string_view text, const Font& font, const Point& at);

  std::shared_ptr<Image> makeImage() const;

  // The cairo context that draws into the bitmap, for drawing code written for any cairo
  // surface (a printed page is drawn by the same code for paper and for its picture).
  cairo_t* cairoContext() const { return cr_.get(); }

 private:
  int width_;
  int height_;
  CairoSurface surface_;
  CairoContext cr_;
};

}  // namespace platform::graphics
