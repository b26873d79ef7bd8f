/*
 * Defines the deleters for the owning cairo handles. Each passes its pointer to the matching cairo
 * destroy function, so a handle gives up its cairo reference when it is reset or goes out of
 * scope.
 */
#include "platform/graphics/CairoHandles.h"

#include <cairo.h>

namespace platform::graphics {

void CairoSurfaceDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
void CairoContextDeleter::operator()(cairo_t* cr) const { cairo_destroy(cr); }
void CairoFontFaceDeleter::operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
void CairoFontOptionsDeleter::operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
void CairoScaledFontDeleter::operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }

}  // namespace platform::graphics
