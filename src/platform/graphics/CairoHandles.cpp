#include "platform/graphics/CairoHandles.h"

#include <cairo.h>

namespace platform::graphics {

void CairoSurfaceDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
void CairoContextDeleter::operator()(cairo_t* cr) const { cairo_destroy(cr); }

}  // namespace platform::graphics
