#include "app/screen/PrintableText.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "platform/foundation/Ascii.h"

namespace korvix::app {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

std::string hexEscape(std::uint8_t byte) {
  std::string escape = "\\x";
  platform::foundation::appendHexByte(escape, byte);
  return escape;
}

// What a control character prints as; empty for any other character.
std::string controlEscape(UChar32 c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) return hexEscape(static_cast<std::uint8_t>(c));
  return {};
}

// The invisible marks that reorder the text around them on the terminal: the bidi
// embeddings, overrides and isolates, and the directional marks (LRM, RLM, ALM). A text
// holding them could show its words in another order than it has them.
bool isBidiControl(UChar32 c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string printableText(std::string_view text, std::size_t maxCharacters) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  std::string out;
  std::size_t characters = 0;
  std::size_t roomForEllipsis = 0;  // how much of `out` stays when it must be cut
  std::int32_t i = 0;
  while (i < length) {
    const auto start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    std::string piece;
    std::size_t width = 1;
    if (c < 0) {
      // Each byte of the ill-formed sequence on its own.
      for (auto at = start; at < i; ++at) piece += hexEscape(bytes[at]);
      width = piece.size();
    } else if (auto escape = controlEscape(c); !escape.empty()) {
      piece = std::move(escape);
      width = piece.size();
    } else {
      piece.assign(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      // C1 controls (U+0080 to U+009F) move terminals about as C0 ones do; bidi controls
      // reorder what the line shows.
      if ((c >= 0x80 && c <= 0x9F) || isBidiControl(c)) {
        piece.clear();
        for (auto at = start; at < i; ++at) piece += hexEscape(bytes[at]);
        width = piece.size();
      }
    }
    if (characters + width > maxCharacters) {
      out.resize(roomForEllipsis);
      out += kEllipsis;
      return out;
    }
    out += piece;
    characters += width;
    if (characters < maxCharacters) roomForEllipsis = out.size();
  }
  if (static_cast<std::size_t>(length) < text.size()) {
    out.resize(roomForEllipsis);
    out += kEllipsis;
  }
  return out;
}

std::string echoed(std::string_view text) { return "\"" + printableText(text, kEchoLength) + "\""; }

}  // namespace korvix::app
