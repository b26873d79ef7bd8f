#include "platform/services/HTMLText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Utf8.h"

namespace platform::services {
namespace {

// NUL, surrogates and values past Unicode become the replacement character, as HTML says.
void appendReference(std::string& out, std::uint32_t cp) { foundation::appendUtf8(out, cp == 0 ? 0xFFFD : cp); }

constexpr std::array<std::pair<std::string_view, std::uint32_t>, 16> kNamedReferences{{
    {"amp", '&'},
    {"lt", '<'},
    {"gt", '>'},
    {"quot", '"'},
    {"apos", '\''},
    {"nbsp", 0xA0},
    {"copy", 0xA9},
    {"reg", 0xAE},
    {"trade", 0x2122},
    {"hellip", 0x2026},
    {"mdash", 0x2014},
    {"ndash", 0x2013},
    {"laquo", 0xAB},
    {"raquo", 0xBB},
    {"middot", 0xB7},
    {"yen", 0xA5},
}};

bool isHTMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Where `needle` (lower-case ASCII) first occurs in `text` at or after `from`, ASCII
// letters compared without case. Searching the text itself keeps every offset valid for
// it: a lower-cased copy can differ in length ("\u0130" becomes three bytes).
std::size_t findFrom(std::string_view text, std::string_view needle, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  const auto found = foundation::findIgnoringAsciiCase(text.substr(from), needle);
  return found ? from + *found : std::string_view::npos;
}

// The value after "charset" at `at` in `text` ("charset=Shift_JIS", "charset = 'euc-jp'"),
// lower-cased.
std::string charsetValueAt(std::string_view text, std::size_t at) {
  std::size_t i = at + 7;
  while (i < text.size() && isHTMLSpace(text[i])) ++i;
  if (i >= text.size() || text[i] != '=') return "";
  ++i;
  while (i < text.size() && (isHTMLSpace(text[i]) || text[i] == '"' || text[i] == '\'')) ++i;
  std::string value;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-' || text[i] == '_' ||
                             text[i] == ':' || text[i] == '.')) {
    value += foundation::asciiLowercased(text[i++]);
  }
  return value;
}

// The labels browsers read as Windows-1252, Latin-1 and ASCII among them: such pages use
// its printable 0x80-0x9F (curly quotes, the euro sign) freely.
bool isWindows1252Label(std::string_view charset) {
  static constexpr std::array<std::string_view, 17> kLabels{
      "ansi_x3.4-1968", "ascii",        "cp1252",   "cp819",      "csisolatin1",     "ibm819", "iso-8859-1",
      "iso-ir-100",     "iso8859-1",    "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1",     "latin1",
      "us-ascii",       "windows-1252", "x-cp1252"};
  return std::ranges::find(kLabels, charset) != kLabels.end();
}

}  // namespace

std::string HTMLText::decodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const auto semicolon = text.find(';', i + 1);
    // References are short; a far ';' belongs to something else.
    if (semicolon == std::string_view::npos || semicolon - i > 12) {
      out += text[i++];
      continue;
    }
    const std::string_view body = text.substr(i + 1, semicolon - i - 1);
    bool decoded = false;
    if (body.size() >= 2 && body[0] == '#') {
      const bool hex = body[1] == 'x' || body[1] == 'X';
      const std::string_view digits = body.substr(hex ? 2 : 1);
      std::uint32_t cp = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) {
        appendReference(out, cp);
        decoded = true;
      } else if (error == std::errc::result_out_of_range) {
        appendReference(out, 0xFFFD);
        decoded = true;
      }
    } else {
      for (const auto& [name, cp] : kNamedReferences) {
        if (body == name) {
          appendReference(out, cp);
          decoded = true;
          break;
        }
      }
    }
    if (decoded) {
      i = semicolon + 1;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string HTMLText::declaredCharset(std::string_view body, std::string_view contentType) {
  if (const auto at = findFrom(contentType, "charset", 0); at != std::string_view::npos) {
    if (auto value = charsetValueAt(contentType, at); !value.empty()) return value;
  }
  // Browsers look for the <meta> in the first kilobyte only.
  const std::string_view head = body.substr(0, 1024);
  for (auto meta = findFrom(head, "<meta", 0); meta != std::string_view::npos;
       meta = findFrom(head, "<meta", meta + 5)) {
    const auto end = head.find('>', meta);
    const auto at = findFrom(head, "charset", meta);
    if (at == std::string_view::npos || (end != std::string_view::npos && at > end)) continue;
    if (auto value = charsetValueAt(head, at); !value.empty()) return value;
  }
  return "";
}

std::string HTMLText::utf8Body(std::string_view body, std::string_view contentType) {
  const std::string charset = declaredCharset(body, contentType);
  if (charset == "utf-8" || charset == "utf8") return foundation::validUtf8(body);
  if (!charset.empty()) {
    const char* name = isWindows1252Label(charset) ? "windows-1252" : charset.c_str();
    if (auto converted = foundation::utf8FromCharset(body, name)) return std::move(*converted);
  }
  // Undeclared (or a set nobody knows): UTF-8 when the bytes are UTF-8, else the legacy
  // Western set, as browsers guess.
  if (foundation::isValidUtf8(body)) return std::string(body);
  if (auto converted = foundation::utf8FromCharset(body, "windows-1252")) return std::move(*converted);
  return foundation::validUtf8(body);
}

std::string HTMLText::title(std::string_view html) {
  std::size_t from = 0;
  while (true) {
    const auto open = findFrom(html, "<title", from);
    if (open == std::string_view::npos) return "";
    const auto after = open + 6;
    // "<titles>" or "<title-bar>" is another element.
    if (after < html.size() && (html[after] == '>' || isHTMLSpace(html[after]) || html[after] == '/')) {
      const auto contentStart = html.find('>', after);
      if (contentStart == std::string_view::npos) return "";
      const auto close = findFrom(html, "</title", contentStart + 1);
      const std::string_view raw =
          html.substr(contentStart + 1, (close == std::string_view::npos ? html.size() : close) - contentStart - 1);
      const std::string decoded = decodeEntities(raw);
      std::string collapsed;
      bool pendingSpace = false;
      for (const char c : decoded) {
        if (isHTMLSpace(c)) {
          pendingSpace = !collapsed.empty();
          continue;
        }
        if (pendingSpace) collapsed += ' ';
        pendingSpace = false;
        collapsed += c;
      }
      return collapsed;
    }
    from = after;
  }
}

}  // namespace platform::services
