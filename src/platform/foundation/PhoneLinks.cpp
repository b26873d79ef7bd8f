#include "platform/foundation/PhoneLinks.h"

#include <unicode/utf8.h>

#include <cstdint>

#include "platform/foundation/Text.h"

namespace platform::foundation {

namespace {

bool isVisualSeparator(UChar32 c) {
  return c == '-' || c == '.' || c == '(' || c == ')' || c == '/' || (c >= 0 && isWhitespace(static_cast<char32_t>(c)));
}

}  // namespace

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

std::optional<URL> smsLink(std::string_view number, const std::optional<std::string>& body) {
  const auto dialable = dialableNumber(number);
  if (!dialable) return std::nullopt;
  std::string link = "sms:" + *dialable;
  if (body && !body->empty()) link += "?body=" + queryComponentEscaped(*body);
  return URL::fromString(link);
}

}  // namespace platform::foundation
