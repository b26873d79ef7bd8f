#pragma once

#include <memory>

// Owning handles for cairo objects; cairo's own header stays out of ours.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::graphics {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const;
};
struct CairoContextDeleter {
  void operator()(cairo_t* cr) const;
};

using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoContext = std::unique_ptr<cairo_t, CairoContextDeleter>;

}  // namespace platform::graphics
