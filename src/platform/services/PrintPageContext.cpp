/*
 * Draws pictures into the cairo context of a page being printed. surfaceOfImage copies the
 * picture's displayed pixels into a new ARGB32 surface, premultiplying each colour by its alpha.
 * drawImage skips unusable rectangles and empty pictures, records the rectangle, then maps the
 * surface onto it under a clip to the paper. The cairo state is saved and restored around each
 * picture, so the clip, transform and source never carry over to later drawing.
 */
#include "platform/services/PrintPageContext.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>

#include "platform/graphics/Image.h"

namespace platform::services {
namespace {

// The picture as displayed, in cairo's premultiplied native-endian ARGB.
graphics::CairoSurface surfaceOfImage(const graphics::Image& image) {
  const auto size = image.size();
  const int width = static_cast<int>(size.width);
  const int height = static_cast<int>(size.height);
  graphics::CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // When creation fails, no surface comes back, and drawImage then neither draws nor records the
  // rectangle.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by cairo's stride, which may be longer than width times four bytes.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const auto p = image.displayedPixel(x, y);
      const std::uint32_t a = p[3];
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 100. Alpha 255 leaves a
      // colour as it is, and alpha 0 makes it 0.
      auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (premultiply(p[0]) << 16) | (premultiply(p[1]) << 8) | premultiply(p[2]);
    }
  }
  // The pixels were written behind cairo's back, so cairo must be told that they changed.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

bool isUsable(const graphics::Rect& rect) {
  return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
         std::isfinite(rect.size.height) && rect.size.width > 0 && rect.size.height > 0;
}

}  // namespace

PrintPageContext::PrintPageContext(cairo_t* cr, const graphics::Rect& paperRect) : cr_(cr), paperRect_(paperRect) {}

void PrintPageContext::drawImage(const graphics::Image& image, const graphics::Rect& rect) {
  const auto size = image.size();
  // NaN, infinite or non-positive sizes would give a meaningless scale below.
  if (!isUsable(rect) || size.width < 1 || size.height < 1) return;
  const auto surface = surfaceOfImage(image);
  if (!surface) return;
  drawnImageRects_.push_back(rect);

  cairo_save(cr_);
  cairo_rectangle(cr_, paperRect_.origin.x, paperRect_.origin.y, paperRect_.size.width, paperRect_.size.height);
  // The clip is set before the translate and scale, so it stays in page space.
  cairo_clip(cr_);
  cairo_translate(cr_, rect.origin.x, rect.origin.y);
  // A 25×25 picture into a 100×50 rectangle scales by 4 and 2, so the 25×25 rectangle filled below
  // covers `rect` exactly, and the nearest filter applies.
  cairo_scale(cr_, rect.size.width / size.width, rect.size.height / size.height);
  cairo_set_source_surface(cr_, surface.get(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr_);
  const bool enlarged = rect.size.width >= size.width && rect.size.height >= size.height;
  cairo_pattern_set_filter(pattern, enlarged ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  // Nothing from beyond the picture's edge bleeds into it.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_rectangle(cr_, 0, 0, size.width, size.height);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

}  // namespace platform::services
