#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvix::app {

// How many characters of a text that is shown whole (a text view's) the screen prints; a
// longer one ends with a line saying how many more there are. It keeps the terminal
// usable under a text of megabytes, far beyond what any screen of the application holds.
inline constexpr std::size_t kWholeTextLength = 65536;

// The columns a text shown whole is wrapped at, the frame and the row's name aside.
inline constexpr std::size_t kWrapWidth = 64;

// `text` as the lines of a view that shows all of it: each of its own lines (ending in LF
// or CR LF) starts a line, and a line longer than `width` printed characters goes on to the
// next one after its last space, or where it reaches `width` when it has none; no character
// and no escape is split. The lines are printable (printableText) and joined by "\n".
std::string wrappedText(std::string_view text, std::size_t width = kWrapWidth,
                        std::size_t maxCharacters = kWholeTextLength);

}  // namespace korvix::app
