/*
 * Implements the UTF-8 text helpers in three groups. UTF-16 lengths, case-insensitive prefixes,
 * casing and whitespace go through ICU, converting to its UTF-16 strings and back. Splitting,
 * trimming, replacing, and percent and TEXT-value escaping work on bytes alone, and fixedNotation
 * formats numbers through to_chars. The functions share no state, and the fixed sets of
 * percentEscaped and its siblings all feed percentEncoded.
 */
#include "platform/foundation/Text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/UnicodeConversion.h"
#include "platform/foundation/Utf8.h"

namespace platform::foundation {

std::size_t utf16Length(std::string_view text) { return static_cast<std::size_t>(toUnicode(text).length()); }

std::string utf16Prefix(std::string_view text, std::size_t maxUnits) {
  const auto units = toUnicode(text);
  if (static_cast<std::size_t>(units.length()) <= maxUnits) return toUtf8(units);
  auto end = static_cast<int32_t>(maxUnits);
  // A lead surrogate at the end would be half a character: the whole character goes.
  if (end > 0 && U16_IS_LEAD(units.charAt(end - 1)) && U16_IS_TRAIL(units.charAt(end))) --end;
  return toUtf8(units.tempSubString(0, end));
}

bool hasPrefixCaseInsensitive(std::string_view text, std::string_view prefix) {
  return restAfterCaseInsensitivePrefix(text, prefix).has_value();
}

std::optional<std::string_view> restAfterCaseInsensitivePrefix(std::string_view text, std::string_view prefix) {
  const icu::UnicodeString wanted = toUnicode(prefix).foldCase();
  // An empty folded prefix matches at once, and the whole text is the rest.
  if (wanted.isEmpty()) return text;
  // Fold the text one character at a time until it is as long as the folded prefix.
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  icu::UnicodeString folded;
  int32_t i = 0;
  // Folding one character can give several units, so the loop stops once it reaches or passes the
  // prefix's length and the comparison settles the match. Example: "Straße" with prefix "STRASS"
  // folds s, t, r, a, then ß to "ss", giving six units equal to "strass", so the rest is "e". With
  // prefix "STRAS", those six units overshoot five and there is no match.
  while (i < length && folded.length() < wanted.length()) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // A malformed UTF-8 sequence ends the match with none.
    if (c < 0) return std::nullopt;
    folded.append(
        toUnicode(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start))).foldCase());
  }
  if (folded != wanted) return std::nullopt;
  return text.substr(static_cast<std::size_t>(i));
}

bool isWhitespace(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

bool containsWhitespace(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // Malformed bytes are passed over rather than counted as whitespace.
    if (c >= 0 && isWhitespace(static_cast<char32_t>(c))) return true;
  }
  return false;
}

// Works on bytes: each byte of `characters` is one to trim. A text made only of such bytes gives
// an empty view.
std::string_view trimmedOf(std::string_view text, std::string_view characters) {
  const auto first = text.find_first_not_of(characters);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// Each byte of `separators` splits on its own. Example: ",a,,b" split on "," gives "", "a", "",
// "b"; an empty text gives one empty part.
std::vector<std::string> componentsSeparatedByCharacters(std::string_view text, std::string_view separators) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (auto found = text.find_first_of(separators); found != std::string_view::npos;
       found = text.find_first_of(separators, start)) {
    parts.emplace_back(text.substr(start, found - start));
    start = found + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

std::string replacingOccurrences(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  // The search resumes in the original text after the replaced part, so `to` is never searched
  // again: "aaa" with "aa" replaced by "b" gives "ba".
  for (auto found = text.find(from); found != std::string_view::npos; found = text.find(from, copied)) {
    out.append(text.substr(copied, found - copied));
    out.append(to);
    copied = found + from.size();
  }
  out.append(text.substr(copied));
  return out;
}

std::string lowercased(std::string_view text) { return toUtf8(toUnicode(text).toLower(icu::Locale::getRoot())); }

std::string uppercased(std::string_view text) { return toUtf8(toUnicode(text).toUpper(icu::Locale::getRoot())); }

std::string percentEncoded(std::string_view text, std::string_view kept, SpaceAsPlus spaceAsPlus) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above are escaped even when `kept` holds them, so each byte of a non-ASCII
    // character becomes its own escape. A space listed in `kept` stays a space even with
    // SpaceAsPlus::Yes.
    const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                      (byte < 0x80 && kept.find(c) != std::string_view::npos);
    if (keep) {
      out.push_back(c);
    } else if (c == ' ' && spaceAsPlus == SpaceAsPlus::Yes) {
      out.push_back('+');
    } else {
      out.push_back('%');
      appendHexByte(out, byte);
    }
  }
  return out;
}

std::string percentEscaped(std::string_view text) { return percentEncoded(text, "-_.!~*'();/?:@&=+$,#"); }

std::string addingPercentEscapes(std::string_view text) { return percentEncoded(text, "-_.!~*'();/?:@&=+$,"); }

// The unreserved characters of RFC 3986 only.
std::string queryComponentEscaped(std::string_view text) { return percentEncoded(text, "-._~"); }

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // A "%" needs two more characters after it; "a%4" ends too soon and gives none.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  // Escapes such as "%FF" that decode to bytes that are not UTF-8 make the whole result none.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

std::string percentDecodedOrAsWritten(std::string_view text) {
  return percentDecoded(text).value_or(std::string(text));
}

std::string textValueEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (const char c = text[i]) {
      case '\\':
      case ',':
      case ';':
        out += '\\';
        out += c;
        break;
      case '\r':
        // CR LF counts as one break: "a\r\nb" gives a\nb with a single escape.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

std::string textValueUnescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // A backslash at the very end has no next character and is copied as written.
    if (text[i] != '\\' || (next != '\\' && next != ';' && next != ',' && next != 'n' && next != 'N')) {
      out += text[i];
      continue;
    }
    out += next == 'n' || next == 'N' ? '\n' : next;
    ++i;
  }
  return out;
}

std::string fixedNotation(double value, int decimals) {
  // Not printf: its decimal point follows the C locale the process may have set.
  // to_chars rounds the exact binary value just as printf does, and never looks at it.
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  // Example: 50 decimals is taken as 30, and -1 as 0.
  decimals = std::clamp(decimals, 0, 30);
  // The largest double has 309 digits before the point.
  std::array<char, 400> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  // An error gives an empty text; infinities come out as "inf" or "-inf".
  return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

}  // namespace platform::foundation
