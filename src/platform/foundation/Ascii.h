#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// ASCII-only case and hexadecimal digits: for the words of formats and protocols (vCard
// property names, URL schemes, cookie domains, charset labels, header names), whose
// rules are ASCII's and must never take Unicode's (a Turkish dotless i is no "i"). Bytes
// outside ASCII stay as they are and match only themselves. For the case of a person's
// text, see lowercased and uppercased in Text.h.
namespace platform::foundation {

char asciiLowercased(char c);
char asciiUppercased(char c);
std::string asciiLowercased(std::string_view text);
std::string asciiUppercased(std::string_view text);

// Whether the texts are the same but for the case of ASCII letters.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// The byte offset of the first occurrence of `needle` in `text`, ASCII letters compared
// without case; none when it does not occur.
std::optional<std::size_t> findIgnoringAsciiCase(std::string_view text, std::string_view needle);

// The value 0 to 15 of a hexadecimal digit of either case, or -1.
int hexValue(char c);

// Appends the byte as two upper-case hexadecimal digits ("0A").
void appendHexByte(std::string& out, std::uint8_t byte);

}  // namespace platform::foundation
