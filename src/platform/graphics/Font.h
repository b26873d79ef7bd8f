#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Geometry.h"

namespace platform::graphics {

// A font by family and point size. The system font is DejaVu Sans, which every
// machine that builds Korvix has installed.
class Font {
 public:
  Font(std::string family, double size) : family_(std::move(family)), size_(size) {}
  static Font systemFont(double size);

  const std::string& family() const { return family_; }
  double size() const { return size_; }

  // The size of one line of `text`: its advance width and the font's line height.
  // An empty text measures 0 × 0.
  Size sizeOfText(std::string_view text) const;

  // Selects this font on a cairo context (used by the drawing code).
  void applyTo(cairo_t* cr) const;

 private:
  std::string family_;
  double size_;
};

}  // namespace platform::graphics
