#include "platform/graphics/BitmapContext.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace platform::graphics {

BitmapContext::BitmapContext(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_.get())) {}

void BitmapContext::setFillColor(const Color& color) {
  cairo_set_source_rgba(cr_.get(), color.red, color.green, color.blue, color.alpha);
}

void BitmapContext::fillRect(const Rect& rect) {
  cairo_rectangle(cr_.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_fill(cr_.get());
}

void BitmapContext::translate(double dx, double dy) { cairo_translate(cr_.get(), dx, dy); }
void BitmapContext::rotate(double radians) { cairo_rotate(cr_.get(), radians); }
void BitmapContext::scale(double sx, double sy) { cairo_scale(cr_.get(), sx, sy); }

void BitmapContext::drawText(std::string_view text, const Font& font, const Point& at) {
  if (text.empty()) return;
  font.applyTo(cr_.get());
  cairo_font_extents_t extents;
  cairo_font_extents(cr_.get(), &extents);
  // cairo places text on its baseline; the platform places the line box's top.
  cairo_move_to(cr_.get(), at.x, at.y + extents.ascent);
  const std::string line(text);
  cairo_show_text(cr_.get(), line.c_str());
}

std::shared_ptr<Image> BitmapContext::makeImage() const {
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width_; ++x) {
      // cairo keeps premultiplied ARGB in native byte order.
      const std::uint32_t argb = row[x];
      const std::uint32_t a = argb >> 24;
      auto unpremultiply = [a](std::uint32_t c) -> std::uint8_t {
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
