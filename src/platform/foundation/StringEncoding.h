#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::foundation {

// Text encodings that texts can be turned into bytes with, numbered as the platform
// numbers them.
enum class StringEncoding : unsigned { ASCII = 1, UTF8 = 4, ISOLatin1 = 5, ShiftJIS = 8 };

// The text's bytes in the encoding; none when a character has no form there, unless
// `allowLossyConversion`, which puts "?" in its place.
std::optional<std::vector<std::uint8_t>> dataUsingEncoding(std::string_view text, StringEncoding encoding,
                                                           bool allowLossyConversion = false);

}  // namespace platform::foundation
