/*
 * Checks, repairs and encodes UTF-8 at the byte level, and converts other character sets through
 * ICU. wellFormedLength alone judges whether bytes start a well-formed character: isValidUtf8 and
 * validUtf8 both walk the text with it. The stepping helpers look only at lead and continuation
 * bits, so they rely on text already passed through validUtf8.
 */
#include "platform/foundation/Utf8.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/foundation/UnicodeConversion.h"

namespace platform::foundation {
namespace {

// Continuation bytes have 10 as their top two bits, which means 0x80 to 0xBF.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character that starts the bytes, or 0 when they
// do not start with one (the table of well-formed byte sequences of the Unicode
// standard: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t wellFormedLength(std::string_view bytes) {
  // The caller must pass at least one byte, because at(0) is read without a check.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const auto lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Four lead bytes narrow the second byte's range. E0 needs A0 or more, which rules out overlong
  // forms such as E0 80 80. ED stops at 9F, which rules out the surrogates D800 to DFFF. F0 needs
  // 90 or more, and F4 stops at 8F so the value stays within U+10FFFF.
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Leads 80 to C1 start no character: they are continuation bytes or overlong two-byte forms.
    // F5 to FF start none either.
    return 0;
  }
  // The size test comes first, so a character cut off by the end gives 0 without reading past the
  // bytes.
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto length = wellFormedLength(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string validUtf8(std::string_view text) {
  // Text that is already valid is copied unchanged, and the rebuilding loop is skipped.
  if (isValidUtf8(text)) return std::string(text);
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  while (!text.empty()) {
    if (const auto length = wellFormedLength(text)) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    } else {
      // For example, "A" followed by E2 82 at the end: E2 82 is cut short, so E2 becomes U+FFFD,
      // then the lone 82 becomes another U+FFFD.
      out.append(kReplacement);
      text.remove_prefix(1);
    }
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For example, U+20AC gives E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t characterLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  // Bytes below C0, continuation bytes included, count as 1. Any byte from F0 up counts as 4,
  // without a check that it is a valid lead.
  if (byte < 0xC0) return 1;
  return byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

std::size_t characterCount(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return !isContinuationByte(c); }));
}

// The backward walk stops at 0 even when byte 0 is itself a continuation byte.
std::size_t characterStart(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  while (at > 0 && isContinuationByte(text[at])) --at;
  return at;
}

std::size_t nextCharacterStart(std::string_view text, std::size_t at) {
  while (at < text.size() && isContinuationByte(text[at])) ++at;
  return std::min(at, text.size());
}

// For example, "aé" is 61 C3 A9. With at most 2 bytes, byte 2 is a continuation byte, so
// characterStart gives 1 and the prefix is "a".
std::string_view utf8Prefix(std::string_view text, std::size_t most) {
  return text.substr(0, characterStart(text, most));
}

std::optional<std::string> utf8FromCharset(std::string_view bytes, const char* charset) {
  // ICU takes lengths as int32_t, so longer input is refused rather than truncated.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // The unique_ptr closes the converter on every return path.
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status), &ucnv_close);
  if (U_FAILURE(status)) return std::nullopt;
  const icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), converter.get(), status);
  if (U_FAILURE(status)) return std::nullopt;
  return toUtf8(text);
}

}  // namespace platform::foundation
