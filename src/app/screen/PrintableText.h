#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvix::app {

// How many characters of a text from outside (a gesture's argument, a file name) an
// error message echoes.
inline constexpr std::size_t kEchoLength = 80;

// `text` as it may be printed on a line of the terminal: line breaks, tabs and other
// control characters show as "\n", "\r", "\t" or "\xNN", and each byte that is not part
// of well-formed UTF-8 as "\xNN"; so do the bytes of the bidi controls, which would
// reorder the line around them. A text longer than `maxCharacters` characters (counting
// what is printed) is cut, never inside a character or an escape, and ends with "…".
std::string printableText(std::string_view text, std::size_t maxCharacters = std::string_view::npos);

// A text from outside echoed in an error message: printable, at most kEchoLength
// characters, in double quotes.
std::string echoed(std::string_view text);

}  // namespace korvix::app
