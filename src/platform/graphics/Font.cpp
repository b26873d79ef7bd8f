/*
 * Turns a Font's family, weight and size into cairo fonts and measures text with them.
 * fontWithName maps known names through a table to a family and weight the machine has, and falls
 * back to the system font. Each measurement builds a fresh unhinted scaled font. Drawing code
 * selects the same family, size and unhinted options on a context through applyTo, so drawn text
 * advances as it was measured.
 */
#include "platform/graphics/Font.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <utility>

#include "platform/foundation/Utf8.h"

namespace platform::graphics {
namespace {

// Faces the platform names that the machine has under another name with the same metrics.
struct StandIn {
  std::string_view name;
  std::string_view family;
  Font::Weight weight;
};
// Lookup is by exact, case-sensitive name. A bold entry carries its weight because the family
// alone cannot say it, and families listed under their own names map to themselves.
constexpr std::array kStandIns{
    StandIn{"TimesNewRomanPSMT", "Liberation Serif", Font::Weight::Regular},
    StandIn{"TimesNewRomanPS-BoldMT", "Liberation Serif", Font::Weight::Bold},
    StandIn{"Times New Roman", "Liberation Serif", Font::Weight::Regular},
    StandIn{"Helvetica", "Liberation Sans", Font::Weight::Regular},
    StandIn{"Helvetica-Bold", "Liberation Sans", Font::Weight::Bold},
    StandIn{"Liberation Serif", "Liberation Serif", Font::Weight::Regular},
    StandIn{"Liberation Sans", "Liberation Sans", Font::Weight::Regular},
    StandIn{Font::kSystemFamily, Font::kSystemFamily, Font::Weight::Regular},
};

// Only two weights exist, so anything that is not Bold is drawn normal.
cairo_font_weight_t cairoWeight(Font::Weight weight) {
  return weight == Font::Weight::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
}

// Hinting moves outlines and advances to whole pixels at the size drawn, which would make
// a measure depend on the size in a jagged way and on the machine's settings.
CairoFontOptions unhintedOptions() {
  CairoFontOptions options(cairo_font_options_create());
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  return options;
}

}  // namespace

Font::Font(std::string family, double size, Weight weight) : Font(family, family, size, weight) {}

Font::Font(std::string name, std::string family, double size, Weight weight)
    : name_(std::move(name)), family_(std::move(family)), size_(size), weight_(weight) {}

Font Font::systemFont(double size) { return Font(std::string(kSystemFamily), size); }

Font Font::boldSystemFont(double size) { return Font(std::string(kSystemFamily), size, Weight::Bold); }

// This is a linear scan of the table. An unknown name gives the system font at the requested size
// and Regular weight, and fontName() then reports the system family, not the name that was asked
// for.
Font Font::fontWithName(std::string_view name, double size) {
  for (const auto& standIn : kStandIns) {
    if (standIn.name == name) return Font(std::string(name), std::string(standIn.family), size, standIn.weight);
  }
  return systemFont(size);
}

CairoScaledFont Font::makeScaledFont() const {
  // A non-finite or non-positive size gives null, which each measure below turns into an empty or
  // zero answer.
  if (!std::isfinite(size_) || size_ <= 0) return nullptr;
  CairoFontFace face(cairo_toy_font_face_create(family_.c_str(), CAIRO_FONT_SLANT_NORMAL, cairoWeight(weight_)));
  cairo_matrix_t fontMatrix;
  // The font matrix scales the unit em to size points. The identity transform puts the metrics in
  // plain points, unaffected by any context transformation.
  cairo_matrix_init_scale(&fontMatrix, size_, size_);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  const auto options = unhintedOptions();
  CairoScaledFont font(cairo_scaled_font_create(face.get(), &fontMatrix, &identity, options.get()));
  // A failure shows up as an error status on the returned scaled font rather than as a null
  // pointer, so the status has to be checked.
  if (cairo_scaled_font_status(font.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return font;
}

std::string Font::resolvedFamily() const {
  const auto font = makeScaledFont();
  // Only a FreeType-backed font exposes its face. Any other backend, or a null font, answers an
  // empty string.
  if (!font || cairo_scaled_font_get_type(font.get()) != CAIRO_FONT_TYPE_FT) return {};
  FT_Face face = cairo_ft_scaled_font_lock_face(font.get());
  // The family name is copied into a std::string before the face is unlocked, so nothing points
  // into the face afterwards.
  std::string family = face && face->family_name ? face->family_name : "";
  cairo_ft_scaled_font_unlock_face(font.get());
  return family;
}

double Font::lineHeight() const {
  const auto font = makeScaledFont();
  if (!font) return 0;
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(font.get(), &extents);
  return extents.height;
}

Size Font::sizeOfText(std::string_view text) const {
  if (text.empty()) return {};
  const auto font = makeScaledFont();
  if (!font) return {};
  // Texts come from outside; cairo refuses a string that is not UTF-8.
  const std::string line = foundation::validUtf8(text);
  cairo_text_extents_t textExtents;
  cairo_scaled_font_text_extents(font.get(), line.c_str(), &textExtents);
  cairo_font_extents_t fontExtents;
  cairo_scaled_font_extents(font.get(), &fontExtents);
  // The width is the horizontal advance, not the ink extents, so trailing spaces count. The height
  // is the font's line height whatever the text is.
  return {textExtents.x_advance, fontExtents.height};
}

void Font::applyTo(cairo_t* cr) const {
  cairo_select_font_face(cr, family_.c_str(), CAIRO_FONT_SLANT_NORMAL, cairoWeight(weight_));
  cairo_set_font_size(cr, size_);
  // These are the same unhinted options makeScaledFont uses, so drawn text matches the
  // measurements. The temporary options object lives until the end of this statement.
  cairo_set_font_options(cr, unhintedOptions().get());
}

}  // namespace platform::graphics
