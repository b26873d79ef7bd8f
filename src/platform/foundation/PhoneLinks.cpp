/*
 * Turns a phone number as a person writes it into "tel:" and "sms:" links. dialableNumber reads
 * the UTF-8 text one code point at a time, drops the visual separators and keeps only dialable
 * characters. callLink and smsLink build on that result. telLink falls back to the written text,
 * escaped piece by piece, when there is no dialable form, and keeps any escape that is already
 * written.
 */
#include "platform/foundation/PhoneLinks.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Text.h"

namespace platform::foundation {

namespace {

// The c >= 0 test matters because U8_NEXT gives a negative value for a malformed byte sequence.
// Such a value is not cast and tested as whitespace. It is not a separator, so dialableNumber
// rejects it.
bool isVisualSeparator(UChar32 c) {
  return c == '-' || c == '.' || c == '(' || c == ')' || c == '/' || (c >= 0 && isWhitespace(static_cast<char32_t>(c)));
}

// Returns true at the first code point ICU counts as a letter or digit in any script, so "ABC"
// counts as well as "123". Malformed sequences (negative c) are skipped.
bool hasDigitOrLetter(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0 && u_isalnum(c)) return true;
  }
  return false;
}

// The text with what may not stand in a URL escaped; an escape already written ("%2B")
// is kept, so that a link read from a code reaches the dialler as it was.
std::string escapedWhereNeeded(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  // The i + 2 < size test stops where fewer than three bytes remain, so a trailing "%" or "%4"
  // goes to addingPercentEscapes with the tail. Example: for "a%2Bb", at i = 1 "a" is escaped and
  // added, "%2B" is copied unchanged and start becomes 4. The loop ends, and "b" is escaped last.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] != '%' || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) continue;
    out += addingPercentEscapes(text.substr(start, i - start));
    out += text.substr(i, 3);
    start = i + 3;
    i += 2;
  }
  return out + addingPercentEscapes(text.substr(start));
}

}  // namespace

// Example: "+1 (555) 010-99#" gives "+155501099%23". A "+" is kept only while nothing has been
// kept yet, so "1+2" and "++1" give none. "+" alone and "()" also give none, because dials stays
// false.
std::optional<std::string> dialableNumber(std::string_view number) {
  std::string dialable;
  bool dials = false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(number.data());
  const auto length = static_cast<int32_t>(number.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (isVisualSeparator(c)) continue;
    if ((c >= '0' && c <= '9') || c == '*') {
      dialable += static_cast<char>(c);
      dials = true;
    } else if (c == '#') {
      dialable += "%23";
      dials = true;
    } else if (c == '+' && dialable.empty()) {
      dialable += '+';
    } else {
      return std::nullopt;
    }
  }
  if (!dials) return std::nullopt;
  return dialable;
}

std::optional<URL> callLink(std::string_view number) {
  const auto dialable = dialableNumber(number);
  return dialable ? URL::fromString("tel:" + *dialable) : std::nullopt;
}

// The dialable form is tried first, so a plain number gives the same link as callLink. Only when
// that fails, as "555-0100 ext. 7" does at the "e", is the text kept as written.
std::optional<URL> telLink(std::string_view number) {
  if (const auto dialable = callLink(number)) return dialable;
  if (!hasDigitOrLetter(number)) return std::nullopt;
  auto escaped = escapedWhereNeeded(number);
  // "tel://" would make what follows a host.
  if (escaped.starts_with("//")) escaped.replace(0, 1, "%2F");
  return URL::fromString("tel:" + escaped);
}

// There is no fallback as in telLink: a number with letters or an extension gives no link. An
// empty body is left out, so the link never ends in a bare "?body=".
std::optional<URL> smsLink(std::string_view number, const std::optional<std::string>& body) {
  const auto dialable = dialableNumber(number);
  if (!dialable) return std::nullopt;
  std::string link = "sms:" + *dialable;
  if (body && !body->empty()) link += "?body=" + queryComponentEscaped(*body);
  return URL::fromString(link);
}

}  // namespace platform::foundation
