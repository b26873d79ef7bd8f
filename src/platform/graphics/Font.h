#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/CairoHandles.h"
#include "platform/graphics/Geometry.h"

namespace platform::graphics {

// A font by family, weight and point size. The system font is DejaVu Sans, which every
// machine that builds Korvix has installed. Fonts the platform names by their PostScript
// names are drawn with a metric-compatible face: "TimesNewRomanPSMT" with Liberation Serif,
// "Helvetica" with Liberation Sans. Measuring and drawing use unhinted metrics, so a
// text measures the same at every size and on every machine with the same font files.
class Font {
 public:
  enum class Weight { Regular, Bold };

  static constexpr std::string_view kSystemFamily = "DejaVu Sans";

  Font(std::string family, double size, Weight weight = Weight::Regular);

  static Font systemFont(double size);
  static Font boldSystemFont(double size);
  // The size of the system font in ordinary texts.
  static constexpr double systemFontSize() { return 14; }
  // The font of that name: a face we carry a stand-in for, or one of our own families.
  // Any other name gives the system font of that size.
  static Font fontWithName(std::string_view name, double size);

  // The name the font was asked for by ("TimesNewRomanPSMT"); the family for the others.
  const std::string& fontName() const { return name_; }
  // The family drawn with ("Liberation Serif").
  const std::string& family() const { return family_; }
  double size() const { return size_; }
  Weight weight() const { return weight_; }

  // The family of the font file cairo actually uses for this font (through fontconfig),
  // which differs from family() when that family is not installed.
  std::string resolvedFamily() const;

  // The height of one line: ascent plus descent plus the font's line gap.
  double lineHeight() const;

  // The size of one line of `text`: its advance width and the font's line height.
  // An empty text measures 0 × 0.
  Size sizeOfText(std::string_view text) const;

  // The font with unhinted metrics, for measuring; none (null) when the size is not a
  // positive finite number.
  CairoScaledFont makeScaledFont() const;

  // Selects this font on a cairo context (used by the drawing code).
  void applyTo(cairo_t* cr) const;

  bool operator==(const Font&) const = default;

 private:
  Font(std::string name, std::string family, double size, Weight weight);

  std::string name_;
  std::string family_;
  double size_;
  Weight weight_;
};

}  // namespace platform::graphics
