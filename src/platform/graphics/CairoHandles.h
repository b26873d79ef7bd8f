/*
 * Names cairo's object types without including cairo.h and pairs each with a deleter, so
 * std::unique_ptr aliases can own cairo objects in headers that never see cairo's own. A
 * std::unique_ptr calls its deleter only for a non-null pointer, so an empty handle destroys
 * nothing.
 */
#pragma once

#include <memory>

// Owning handles for cairo objects; cairo's own header stays out of ours.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo_font_options cairo_font_options_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace platform::graphics {

// The deleter bodies are out of line because the cairo types are incomplete here, and an inline
// body could not call cairo without its header.
struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const;
};
struct CairoContextDeleter {
  void operator()(cairo_t* cr) const;
};
struct CairoFontFaceDeleter {
  void operator()(cairo_font_face_t* face) const;
};
struct CairoFontOptionsDeleter {
  void operator()(cairo_font_options_t* options) const;
};
struct CairoScaledFontDeleter {
  void operator()(cairo_scaled_font_t* font) const;
};

using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoContext = std::unique_ptr<cairo_t, CairoContextDeleter>;
using CairoFontFace = std::unique_ptr<cairo_font_face_t, CairoFontFaceDeleter>;
using CairoFontOptions = std::unique_ptr<cairo_font_options_t, CairoFontOptionsDeleter>;
using CairoScaledFont = std::unique_ptr<cairo_scaled_font_t, CairoScaledFontDeleter>;

}  // namespace platform::graphics
