#include "platform/services/HTMLText.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

#include "platform/foundation/Text.h"

namespace platform::services {
namespace {

void appendUTF8(std::string& out, std::uint32_t cp) {
  // NUL, surrogates and values past Unicode become the replacement character, as HTML says.
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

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

// The value after "charset" at `at` in `lower` ("charset=shift_jis", "charset = 'euc-jp'").
std::string charsetValueAt(std::string_view lower, std::size_t at) {
  std::size_t i = at + 7;
  while (i < lower.size() && isHTMLSpace(lower[i])) ++i;
  if (i >= lower.size() || lower[i] != '=') return "";
  ++i;
  while (i < lower.size() && (isHTMLSpace(lower[i]) || lower[i] == '"' || lower[i] == '\'')) ++i;
  std::string value;
  while (i < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[i])) || lower[i] == '-' ||
                              lower[i] == '_' || lower[i] == ':' || lower[i] == '.')) {
    value += lower[i++];
  }
  return value;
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
        appendUTF8(out, cp);
        decoded = true;
      } else if (error == std::errc::result_out_of_range) {
        appendUTF8(out, 0xFFFD);
        decoded = true;
      }
    } else {
      for (const auto& [name, cp] : kNamedReferences) {
        if (body == name) {
          appendUTF8(out, cp);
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
  const std::string type = foundation::lowercased(contentType);
  if (const auto at = type.find("charset"); at != std::string::npos) {
    if (auto value = charsetValueAt(type, at); !value.empty()) return value;
  }
  // Browsers look for the <meta> in the first kilobyte only.
  const std::string head = foundation::lowercased(body.substr(0, 1024));
  for (auto meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 5)) {
    const auto end = head.find('>', meta);
    const auto at = head.find("charset", meta);
    if (at == std::string::npos || (end != std::string::npos && at > end)) continue;
    if (auto value = charsetValueAt(head, at); !value.empty()) return value;
  }
  return "";
}

std::string HTMLText::utf8Body(std::string_view body, std::string_view contentType) {
  const std::string charset = declaredCharset(body, contentType);
  if (charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii") return std::string(body);
  if (body.size() > static_cast<std::size_t>(INT32_MAX / 4)) return std::string(body);
  const auto length = static_cast<int32_t>(body.size());
  // Three UTF-8 bytes per source byte is enough for any single- or multi-byte set.
  std::string out(body.size() * 3 + 4, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written = ucnv_convert("UTF-8", charset.c_str(), out.data(), static_cast<int32_t>(out.size()),
                                       body.data(), length, &status);
  if (U_FAILURE(status)) return std::string(body);
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string HTMLText::title(std::string_view html) {
  const std::string lower = foundation::lowercased(html);
  std::size_t from = 0;
  while (true) {
    const auto open = lower.find("<title", from);
    if (open == std::string::npos) return "";
    const auto after = open + 6;
    // "<titles>" or "<title-bar>" is another element.
    if (after < lower.size() && (lower[after] == '>' || isHTMLSpace(lower[after]) || lower[after] == '/')) {
      const auto contentStart = lower.find('>', after);
      if (contentStart == std::string::npos) return "";
      const auto close = lower.find("</title", contentStart + 1);
      const std::string_view raw =
          html.substr(contentStart + 1, (close == std::string::npos ? html.size() : close) - contentStart - 1);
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
