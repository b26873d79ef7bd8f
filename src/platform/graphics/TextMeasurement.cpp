#include "platform/graphics/TextMeasurement.h"

#include <cairo.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/foundation/Utf8.h"

namespace platform::graphics {
namespace {

// Rounding in the sums of advances must not push a line that fits exactly to the next one.
constexpr double kSlack = 1e-9;

// Texts are turned to glyphs a piece at a time, as far as the lines reach, so a huge text
// costs no more than what fits. The toy font face neither kerns nor shapes, so pieces
// placed one after the other give the same positions as the whole.
constexpr std::size_t kPieceBytes = 4096;

// One paragraph (a text without line breaks) as pen positions: the x of every character
// start, from cairo's glyphs for the font.
class PositionedText {
 public:
  PositionedText(std::string_view text, cairo_scaled_font_t* font) : text_(text), font_(font) {}

  std::size_t size() const { return text_.size(); }
  std::string_view slice(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }

  // The advance of the bytes [from, to), both at character starts.
  double width(std::size_t from, std::size_t to) { return x(to) - x(from); }

  char32_t characterAt(std::size_t byte, std::size_t& next) const {
    auto i = static_cast<std::int32_t>(byte);
    UChar32 c = 0;
    U8_NEXT(text_.data(), i, static_cast<std::int32_t>(text_.size()), c);
    next = static_cast<std::size_t>(i);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
  }
  // Where a line may break: a space, but not one of the spaces that are there to keep
  // their neighbours together.
  bool isSpaceAt(std::size_t byte, std::size_t& next) const {
    const auto c = characterAt(byte, next);
    return foundation::isWhitespace(c) && c != U'\u00A0' && c != U'\u2007' && c != U'\u202F';
  }

  // The next place after `byte` where a line may be cut between characters: the end of
  // the character (with its combining marks) that starts there.
  std::size_t nextCharacterBoundary(std::size_t byte) {
    if (!triedCharacters_) {
      triedCharacters_ = true;
      UErrorCode status = U_ZERO_ERROR;
      utf8Text_ = utext_openUTF8(nullptr, text_.data(), static_cast<std::int64_t>(text_.size()), &status);
      characters_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
      if (U_SUCCESS(status) && characters_) characters_->setText(utf8Text_, status);
      if (U_FAILURE(status)) characters_.reset();
    }
    std::size_t next = byte;
    if (characters_) {
      const auto following = characters_->following(static_cast<std::int32_t>(byte));
      if (following != icu::BreakIterator::DONE) next = static_cast<std::size_t>(following);
    }
    if (next <= byte) characterAt(byte, next);
    return std::min(next, text_.size());
  }

  ~PositionedText() {
    characters_.reset();
    if (utf8Text_) utext_close(utf8Text_);
  }
  PositionedText(const PositionedText&) = delete;
  PositionedText& operator=(const PositionedText&) = delete;

 private:
  struct Start {
    std::size_t byte;
    double x;
  };

  double x(std::size_t byte) {
    while (converted_ <= byte && converted_ < text_.size()) convertNextPiece();
    if (byte >= converted_) return end_;
    // The last start at or before the byte: every byte given is a character start.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), byte,
                               [](std::size_t b, const Start& start) { return b < start.byte; });
    return it == starts_.begin() ? 0 : std::prev(it)->x;
  }

  void convertNextPiece() {
    // The text is valid UTF-8: a piece ends where a character starts.
    const std::size_t pieceEnd =
        foundation::nextCharacterStart(text_, std::min(text_.size(), converted_ + kPieceBytes));
    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags{};
    const auto status = cairo_scaled_font_text_to_glyphs(font_, end_, 0, text_.data() + converted_,
                                                         static_cast<int>(pieceEnd - converted_), &glyphs, &glyphCount,
                                                         &clusters, &clusterCount, &flags);
    if (status == CAIRO_STATUS_SUCCESS && glyphCount > 0) {
      std::size_t byte = converted_;
      int glyph = 0;
      for (int c = 0; c < clusterCount; ++c) {
        starts_.push_back({byte, glyph < glyphCount ? glyphs[glyph].x : end_});
        byte += static_cast<std::size_t>(clusters[c].num_bytes);
        glyph += clusters[c].num_glyphs;
      }
      // The pen ends one advance after the last glyph's origin.
      cairo_glyph_t last = glyphs[glyphCount - 1];
      const double lastX = last.x;
      last.x = 0;
      last.y = 0;
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(font_, &last, 1, &extents);
      end_ = lastX + extents.x_advance;
    }
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
    converted_ = pieceEnd;
  }

  std::string_view text_;
  cairo_scaled_font_t* font_;
  // The character starts of the bytes turned to glyphs so far, and where the pen is after them.
  std::vector<Start> starts_;
  std::size_t converted_ = 0;
  double end_ = 0;
  // Made on the first cut inside a word.
  bool triedCharacters_ = false;
  UText* utf8Text_ = nullptr;
  std::unique_ptr<icu::BreakIterator> characters_;
};

// Counts lines and the widest one until the lines fill the room; keeps the lines'
// texts too when asked to.
struct Layout {
  double width;
  std::size_t maxLines;
  std::vector<TextLine>* kept = nullptr;
  std::size_t lines = 0;
  double widest = 0;

  bool full() const { return lines >= maxLines; }
  void addLine(double lineWidth, std::string_view text) {
    ++lines;
    widest = std::max(widest, lineWidth);
    if (kept) kept->push_back({std::string(text), lineWidth});
  }
};

// As many characters from `from` as fit the width, at least one.
std::size_t characterCut(PositionedText& text, std::size_t from, double width) {
  std::size_t cut = text.nextCharacterBoundary(from);
  while (cut < text.size()) {
    const auto next = text.nextCharacterBoundary(cut);
    if (text.width(from, next) > width + kSlack) break;
    cut = next;
  }
  return cut;
}

void layOutCharacters(PositionedText& text, Layout& layout) {
  std::size_t pos = 0;
  while (pos < text.size() && !layout.full()) {
    const auto cut = characterCut(text, pos, layout.width);
    layout.addLine(text.width(pos, cut), text.slice(pos, cut));
    pos = cut;
  }
}

void layOutWords(PositionedText& text, Layout& layout) {
  const std::size_t n = text.size();
  std::size_t pos = 0;
  bool firstLine = true;
  while ((pos < n || firstLine) && !layout.full()) {
    firstLine = false;
    // The end of the last word that fits on the line begun at pos.
    std::size_t fitEnd = pos;
    std::size_t i = pos;
    bool anyWord = false;
    while (i < n) {
      std::size_t j = i, next = 0;
      while (j < n && text.isSpaceAt(j, next)) j = next;
      std::size_t k = j;
      while (k < n && !text.isSpaceAt(k, next)) k = next;
      if (k == j) break;  // only spaces are left
      anyWord = true;
      if (text.width(pos, k) > layout.width + kSlack) break;
      fitEnd = k;
      i = k;
    }
    if (!anyWord) {
      // A line of spaces only: the paragraph's own, or what is left after the last word.
      if (pos == 0) layout.addLine(std::min(text.width(0, n), layout.width), text.slice(0, n));
      return;
    }
    if (fitEnd == pos) {
      // Not even the first word fits: it is broken between characters.
      fitEnd = characterCut(text, pos, layout.width);
    }
    layout.addLine(text.width(pos, fitEnd), text.slice(pos, fitEnd));
    pos = fitEnd;
    std::size_t next = 0;
    while (pos < n && text.isSpaceAt(pos, next)) pos = next;
  }
}

// The length of the line break starting at `i`, or 0.
std::size_t lineBreakAt(std::string_view text, std::size_t i) {
  if (text[i] == '\n') return 1;
  if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  // U+2028 and U+2029: E2 80 A8 / E2 80 A9.
  if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") return 3;
  return 0;
}

Size layOut(std::string_view text, const Font& font, const Size& constrainedToSize, LineBreakMode lineBreakMode,
            std::vector<TextLine>* kept, double& lineHeight) {
  lineHeight = 0;
  if (text.empty()) return {};
  const auto scaledFont = font.makeScaledFont();
  if (!scaledFont) return {};
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaledFont.get(), &extents);
  lineHeight = extents.height;
  if (!(lineHeight > 0)) return {};

  const double width = constrainedToSize.width > 0 ? constrainedToSize.width : 0;  // NaN too
  std::size_t maxLines = std::numeric_limits<std::size_t>::max();
  if (!(constrainedToSize.height > 0)) {
    maxLines = 0;
  } else if (std::isfinite(constrainedToSize.height)) {
    const double fitting = std::floor(constrainedToSize.height / lineHeight + kSlack);
    if (fitting < static_cast<double>(maxLines)) maxLines = static_cast<std::size_t>(fitting);
  }
  Layout layout{width, maxLines, kept};

  const std::string valid = foundation::validUtf8(text);
  const std::string_view all(valid);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= all.size() && !layout.full(); ++i) {
    const std::size_t breakLength = i < all.size() ? lineBreakAt(all, i) : 1;
    if (breakLength == 0) continue;
    PositionedText paragraph(all.substr(start, i - start), scaledFont.get());
    if (lineBreakMode == LineBreakMode::CharacterWrap) {
      if (paragraph.size() == 0) layout.addLine(0, {});
      layOutCharacters(paragraph, layout);
    } else {
      layOutWords(paragraph, layout);
    }
    i += breakLength - 1;
    start = i + 1;
  }
  return {std::min(layout.widest, width), static_cast<double>(layout.lines) * lineHeight};
}

}  // namespace

Size sizeWithFont(std::string_view text, const Font& font, const Size& constrainedToSize, LineBreakMode lineBreakMode) {
  double lineHeight = 0;
  return layOut(text, font, constrainedToSize, lineBreakMode, nullptr, lineHeight);
}

TextLayout layOutText(std::string_view text, const Font& font, const Size& constrainedToSize,
                      LineBreakMode lineBreakMode) {
  TextLayout layout;
  layout.size = layOut(text, font, constrainedToSize, lineBreakMode, &layout.lines, layout.lineHeight);
  return layout;
}

}  // namespace platform::graphics
