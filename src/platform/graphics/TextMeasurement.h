#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/LineBreakMode.h"

namespace platform::graphics {

// The size `text` takes when drawn in `font` within `constrainedToSize`, laid out as the
// platform lays out a multi-line text:
// - a line break (LF, CR, CR LF, U+2028, U+2029) starts a new line;
// - a line that would be wider than the width is broken after its last whole word that
//   fits (spaces at the break take no room), and a word wider than the whole width is
//   broken between characters; CharacterWrap breaks between any characters; the other
//   modes wrap words, their truncation only changes how the last line is drawn;
// - the height is the number of lines times the font's line height, but only as many
//   whole lines as fit in the constrained height are counted, so the size is never
//   taller than the constraint (nor wider);
// - the width is that of the widest line counted.
// An empty text measures 0 × 0. Only the lines that fit are laid out, so a huge text costs
// little more than the part of it that fits.
Size sizeWithFont(std::string_view text, const Font& font, const Size& constrainedToSize,
                  LineBreakMode lineBreakMode = LineBreakMode::WordWrap);

// One line of a laid-out text: its characters (without the spaces at a break) and its
// advance width.
struct TextLine {
  std::string text;
  double width = 0;
  bool operator==(const TextLine&) const = default;
};

// The lines that sizeWithFont counts, in order, with the font's line height and the size.
struct TextLayout {
  std::vector<TextLine> lines;
  double lineHeight = 0;
  Size size;
};
TextLayout layOutText(std::string_view text, const Font& font, const Size& constrainedToSize,
                      LineBreakMode lineBreakMode = LineBreakMode::WordWrap);

}  // namespace platform::graphics
