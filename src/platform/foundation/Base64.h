#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Base64 with "=" padding (RFC 4648): one encoder and one decoder, whose options cover
// what each format asks of them.
namespace platform::foundation {

// How encoded text is laid out: in lines of at most `width` characters (0: one line),
// each line after a break ending in CR LF. The text starts with `indent` spaces and so
// does every line after a break while at least two bytes, counting the one whose bits
// are being written, are still to be encoded; the spaces do not count towards the width.
// A pad character that fills a line is followed by a break only when another one
// follows. Empty data gives the spaces alone. (The vCard writer's photo lines.)
struct Base64Layout {
  std::size_t width = 0;
  std::size_t indent = 0;
};

// The bytes in Base64 with the standard alphabet, on one line unless `layout` says more.
std::string base64Encoded(std::span<const std::uint8_t> data, Base64Layout layout = {});

// The standard alphabet ("+/"), or that and the URL-safe one ("-_") both.
enum class Base64Alphabet { Standard, AlsoUrlSafe };

// What a byte outside the alphabet does. Skip: it is passed over, whatever it is, and
// a lone last character (no whole byte) gives nothing. Fail: blanks and line breaks
// (space, tab, CR, LF) are passed over, any other byte fails the text, and so does a
// lone last character.
enum class Base64Foreign { Skip, Fail };

struct Base64Reading {
  Base64Alphabet alphabet = Base64Alphabet::Standard;
  Base64Foreign foreign = Base64Foreign::Skip;
};

// The bytes of Base64 text, read up to the first "="; none when `reading` fails it.
std::optional<std::vector<std::uint8_t>> base64Decoded(std::string_view text, Base64Reading reading = {});

// The character's value 0 to 63 in the alphabet, or -1.
int base64Value(char c, Base64Alphabet alphabet = Base64Alphabet::Standard);

}  // namespace platform::foundation
