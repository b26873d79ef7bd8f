#pragma once

#include <cstddef>
#include <optional>

namespace korvix::app {

// How many columns a line of the screen's text has on the terminal it is printed to: the
// terminal's own width when standard output is one, else $COLUMNS when it holds a width,
// else none, so that what goes to a pipe or a file is never cut to a width.
std::optional<std::size_t> terminalColumns();

// The width of the terminal `descriptor` is open on; none when it is not one.
std::optional<std::size_t> terminalColumnsOf(int descriptor);

}  // namespace korvix::app
