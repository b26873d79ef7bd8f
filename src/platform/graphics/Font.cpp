#include "platform/graphics/Font.h"

#include <cairo.h>

#include "platform/graphics/CairoHandles.h"

namespace platform::graphics {

Font Font::systemFont(double size) { return Font("DejaVu Sans", size); }

void Font::applyTo(cairo_t* cr) const {
  cairo_select_font_face(cr, family_.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size_);
}

Size Font::sizeOfText(std::string_view text) const {
  if (text.empty()) return {};
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  CairoContext cr(cairo_create(surface.get()));
  applyTo(cr.get());
  const std::string line(text);
  cairo_text_extents_t textExtents;
  cairo_text_extents(cr.get(), line.c_str(), &textExtents);
  cairo_font_extents_t fontExtents;
  cairo_font_extents(cr.get(), &fontExtents);
  return {textExtents.x_advance, fontExtents.height};
}

}  // namespace platform::graphics
