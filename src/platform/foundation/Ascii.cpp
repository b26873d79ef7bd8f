/*
 * Byte-wise ASCII case mapping and comparison, plus hexadecimal digit helpers. The string forms
 * and the comparisons all go through the single-character mappings, so only the 26 letters of each
 * case ever change.
 */
#include "platform/foundation/Ascii.h"

#include <algorithm>

namespace platform::foundation {

char asciiLowercased(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

char asciiUppercased(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string asciiLowercased(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = asciiLowercased(c);
  return out;
}

std::string asciiUppercased(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = asciiUppercased(c);
  return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // ranges::equal also requires equal lengths, so "ab" and "ABC" differ.
  return std::ranges::equal(a, b, [](char x, char y) { return asciiLowercased(x) == asciiLowercased(y); });
}

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::optional<std::size_t> findIgnoringAsciiCase(std::string_view text, std::string_view needle) {
  const auto found = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                                 [](char a, char b) { return asciiLowercased(a) == asciiLowercased(b); });
  // An empty needle matches at offset 0, even in empty text, where search returns the end.
  if (found == text.end() && !needle.empty()) return std::nullopt;
  return static_cast<std::size_t>(found - text.begin());
}

int hexValue(char c) {
  // Any byte outside the three ranges, such as 'g', gives -1.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendHexByte(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // High nibble first: 0x3C gives '3' then 'C'.
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

}  // namespace platform::foundation
