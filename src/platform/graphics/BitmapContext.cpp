/*
 * Draws into a cairo ARGB32 image surface and reads the result back as straight RGBA. Fill and
 * stroke colours, the selected font and interpolation live in state_, beside cairo's own state.
 * saveGState and restoreGState push and pop both together. cairo has a single source colour, so
 * each painting call sets the fill or stroke colour just before it paints. A BottomLeft origin
 * flips the user space so y grows upward, and drawImage and showTextAtPoint undo that flip for
 * pictures and glyphs.
 */
#include "platform/graphics/BitmapContext.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Utf8.h"
#include "platform/graphics/TextMeasurement.h"

namespace platform::graphics {
namespace {

cairo_filter_t cairoFilter(InterpolationQuality quality) {
  switch (quality) {
    case InterpolationQuality::None:
      return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::Low:
      return CAIRO_FILTER_FAST;
    case InterpolationQuality::High:
      return CAIRO_FILTER_BEST;
    case InterpolationQuality::Default:
      break;
  }
  // Default and any unlisted value map to cairo's GOOD filter.
  return CAIRO_FILTER_GOOD;
}

// The picture as displayed, in cairo's premultiplied native-endian ARGB; null when cairo
// cannot hold it.
CairoSurface surfaceOf(const Image& image) {
  const Size shown = image.size();
  const int width = static_cast<int>(shown.width);
  const int height = static_cast<int>(shown.height);
  // The size comes from image.size() truncated to int. A size cairo refuses gives a failed
  // surface, so the image is not drawn.
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // Each ARGB32 pixel is one native-endian uint32. Rows are addressed by stride, which may
    // exceed width × 4.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const auto pixel = image.displayedPixel(x, y);
      const std::uint32_t alpha = pixel[3];
      // Rounds to nearest. For example, a channel of 200 at alpha 128 gives (25600 + 127) / 255 =
      // 100.
      const auto premultiply = [alpha](std::uint32_t c) -> std::uint32_t { return (c * alpha + 127) / 255; };
      row[x] = alpha << 24 | premultiply(pixel[0]) << 16 | premultiply(pixel[1]) << 8 | premultiply(pixel[2]);
    }
  }
  // cairo must be told that its pixel data was written directly before it samples the surface.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

bool isFinite(const Rect& rect) {
  return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
         std::isfinite(rect.size.height);
}

}  // namespace

BitmapContext::BitmapContext(int width, int height, Origin origin)
    : width_(width),
      height_(height),
      origin_(origin),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_.get())) {
  // A size cairo cannot hold (negative, or too large) gives an empty picture; drawing on
  // it does nothing.
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) width_ = height_ = 0;
  // These set the defaults for a new context: 1-unit lines, butt caps and miter joins.
  cairo_set_line_width(cr_.get(), 1);
  cairo_set_line_cap(cr_.get(), CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_.get(), CAIRO_LINE_JOIN_MITER);
  if (origin_ == Origin::BottomLeft) {
    // Moving down by the height and then flipping y puts user y = 0 on the bottom row.
    cairo_translate(cr_.get(), 0, height);
    cairo_scale(cr_.get(), 1, -1);
  }
  // The source starts as the fill colour, so code that draws through cairo directly paints with
  // it.
  useColor(state_.fill);
}

void BitmapContext::useColor(const Color& color) {
  cairo_set_source_rgba(cr_.get(), color.red, color.green, color.blue, color.alpha);
}

void BitmapContext::setFillColor(const Color& color) {
  state_.fill = color;
  // Code that draws through cairoContext() paints in the fill colour.
  useColor(color);
}

void BitmapContext::setStrokeColor(const Color& color) { state_.stroke = color; }

void BitmapContext::fillRect(const Rect& rect) {
  // Starting a new path discards any path built with moveTo and addLineTo. A fillRect between
  // beginPath and strokePath therefore loses that path.
  cairo_new_path(cr_.get());
  cairo_rectangle(cr_.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  useColor(state_.fill);
  cairo_fill(cr_.get());
}

void BitmapContext::setLineWidth(double width) {
  // A negative, NaN or infinite width is ignored, and the previous width stays.
  if (std::isfinite(width) && width >= 0) cairo_set_line_width(cr_.get(), width);
}

void BitmapContext::setShouldAntialias(bool antialias) {
  cairo_set_antialias(cr_.get(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void BitmapContext::setInterpolationQuality(InterpolationQuality quality) { state_.interpolation = quality; }

void BitmapContext::beginPath() { cairo_new_path(cr_.get()); }
void BitmapContext::moveTo(const Point& point) { cairo_move_to(cr_.get(), point.x, point.y); }
void BitmapContext::addLineTo(const Point& point) {
  // A line with no figure begun starts at its own end, as the platform's paths do.
  cairo_line_to(cr_.get(), point.x, point.y);
}
void BitmapContext::closePath() { cairo_close_path(cr_.get()); }

void BitmapContext::strokePath() {
  useColor(state_.stroke);
  // cairo_stroke clears the path, so each stroke needs a freshly built path.
  cairo_stroke(cr_.get());
}

void BitmapContext::saveGState() {
  saved_.push_back(state_);
  // The platform state and cairo's state are pushed together, so one restore pops both.
  cairo_save(cr_.get());
}

void BitmapContext::restoreGState() {
  // An unmatched restore does nothing. Calling cairo_restore here would put the context into
  // cairo's invalid-restore error state.
  if (saved_.empty()) return;
  cairo_restore(cr_.get());
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

void BitmapContext::translate(double dx, double dy) { cairo_translate(cr_.get(), dx, dy); }
void BitmapContext::rotate(double radians) { cairo_rotate(cr_.get(), radians); }
void BitmapContext::scale(double sx, double sy) { cairo_scale(cr_.get(), sx, sy); }

void BitmapContext::drawText(std::string_view text, const Font& font, const Point& at) {
  if (text.empty()) return;
  font.applyTo(cr_.get());
  cairo_font_extents_t extents;
  cairo_font_extents(cr_.get(), &extents);
  useColor(state_.fill);
  // cairo places text on its baseline; the platform places the line box's top.
  cairo_new_path(cr_.get());
  // cairo_new_path just before this drops any current point, so no stray segment joins the text.
  cairo_move_to(cr_.get(), at.x, at.y + extents.ascent);
  // Texts come from outside; cairo refuses a string that is not UTF-8.
  const std::string line = foundation::validUtf8(text);
  cairo_show_text(cr_.get(), line.c_str());
  cairo_new_path(cr_.get());
}

void BitmapContext::selectFont(const Font& font) { state_.font = font; }

void BitmapContext::showTextAtPoint(std::string_view text, const Point& at) {
  // Without a selected font, or with a size that is not positive (NaN included), nothing is drawn.
  if (text.empty() || !state_.font || !(state_.font->size() > 0)) return;
  // The save and restore keep the flipped font matrix from reaching later drawText calls.
  cairo_save(cr_.get());
  state_.font->applyTo(cr_.get());
  // cairo's glyph space points y down; the library's text space points it up.
  cairo_matrix_t upward;
  cairo_matrix_init_scale(&upward, state_.font->size(), -state_.font->size());
  cairo_set_font_matrix(cr_.get(), &upward);
  useColor(state_.fill);
  cairo_new_path(cr_.get());
  // Unlike drawText, `at` is the baseline itself.
  cairo_move_to(cr_.get(), at.x, at.y);
  const std::string line = foundation::validUtf8(text);
  cairo_show_text(cr_.get(), line.c_str());
  cairo_new_path(cr_.get());
  cairo_restore(cr_.get());
}

Size BitmapContext::drawTextInRect(std::string_view text, const Rect& rect, const Font& font,
                                   LineBreakMode lineBreakMode, TextAlignment alignment) {
  // A rectangle with any non-finite value draws nothing and reports a zero size.
  if (!isFinite(rect)) return {};
  const TextLayout layout = layOutText(text, font, rect.size, lineBreakMode);
  double top = rect.origin.y;
  for (const auto& line : layout.lines) {
    double x = rect.origin.x;
    // A line wider than the rectangle gets a negative offset and starts left of it. For example, a
    // 60-wide line centred in 100 starts 20 in.
    if (alignment == TextAlignment::Center) x += (rect.size.width - line.width) / 2;
    if (alignment == TextAlignment::Right) x += rect.size.width - line.width;
    drawText(line.text, font, {x, top});
    top += layout.lineHeight;
  }
  return layout.size;
}

void BitmapContext::drawImage(const Image& image, const Rect& rect) {
  const Size shown = image.size();
  // An empty picture, or a rectangle that is non-finite or has zero width or height, draws
  // nothing.
  if (!(shown.width > 0 && shown.height > 0) || !isFinite(rect) || rect.size.width == 0 || rect.size.height == 0) return;
  const auto picture = surfaceOf(image);
  if (!picture) return;
  cairo_t* cr = cr_.get();
  cairo_save(cr);
  if (origin_ == Origin::BottomLeft) {
    // Upright in a y-up space: the picture's top row lies along the rectangle's top edge.
    cairo_translate(cr, rect.origin.x, rect.origin.y + rect.size.height);
    // The scale maps the picture's pixel grid onto the rectangle. For example, 200 × 100 pixels
    // into 50 × 50 scales by 0.25 and 0.5.
    cairo_scale(cr, rect.size.width / shown.width, -rect.size.height / shown.height);
  } else {
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    cairo_scale(cr, rect.size.width / shown.width, rect.size.height / shown.height);
  }
  cairo_set_source_surface(cr, picture.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), cairoFilter(state_.interpolation));
  cairo_new_path(cr);
  // The rectangle is given in picture pixels, and the transform above stretches it over the target
  // rectangle.
  cairo_rectangle(cr, 0, 0, shown.width, shown.height);
  cairo_fill(cr);
  // Restoring also brings back the source and transform from before the picture, so later fills
  // use the platform colours again.
  cairo_restore(cr);
}

std::shared_ptr<Image> BitmapContext::makeImage() const {
  // The surface must be flushed before its pixel data is read directly.
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  // A context whose surface failed has width_ and height_ of 0 and yields an empty 0 × 0 image.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width_; ++x) {
      // cairo keeps premultiplied ARGB in native byte order.
      const std::uint32_t argb = row[x];
      const std::uint32_t a = argb >> 24;
      auto unpremultiply = [a](std::uint32_t c) -> std::uint8_t {
        // A fully transparent pixel comes out as 0, 0, 0, 0, which also avoids dividing by zero.
        // For example, a channel of 100 at alpha 128 gives (25500 + 64) / 128 = 199.
        return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
      };
      auto* out =
          &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
      out[0] = unpremultiply((argb >> 16) & 0xFF);
      out[1] = unpremultiply((argb >> 8) & 0xFF);
      out[2] = unpremultiply(argb & 0xFF);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return std::make_shared<Image>(width_, height_, std::move(rgba));
}

}  // namespace platform::graphics
