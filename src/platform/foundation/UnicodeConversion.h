#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

// Conversions between the UTF-8 texts of the program and ICU's UTF-16 strings.
namespace platform::foundation {

inline icu::UnicodeString toUnicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace platform::foundation
