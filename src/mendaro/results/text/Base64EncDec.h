#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Base64 with the standard alphabet and "=" padding of RFC 4648, laid out in indented
// lines as the vCard writer puts a photo.
namespace mendaro::Base64EncDec {

// The data as Base64 in lines of at most `lineLength` characters (positive), each line
// after a break ending in CR LF. The text starts with `prefixSpace` spaces and so does
// every line after a break while at least two bytes, counting the one whose bits are
// being written, are still to be encoded; the spaces do not count towards the length.
// A pad character that fills a line is followed by a break only when another one
// follows. Empty data gives the spaces alone.
std::string stringEncodedWithBase64(std::span<const std::uint8_t> data, std::size_t lineLength,
                                    std::size_t prefixSpace);

// Decodes the text's bytes; none when the text is not plain ASCII.
std::optional<std::vector<std::uint8_t>> dataWithBase64String(std::string_view text);

// Decodes up to the first "=", passing over every character outside the alphabet
// (spaces, line breaks). Each four alphabet characters give three bytes; a trailing two
// or three give one or two, a trailing one gives nothing.
std::vector<std::uint8_t> dataWithBase64CString(const char* bytes, std::size_t length);

// The character's value 0 to 63 in the alphabet, or -1.
int indexOfBase64Char(char c);

}  // namespace mendaro::Base64EncDec
