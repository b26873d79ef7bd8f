/*
 * Finds how many columns a line may take: from the window size of standard output when it is a
 * terminal, else from $COLUMNS when that holds a whole decimal count.
 */
#include "app/command/TerminalWidth.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace korvix::app {
namespace {

// No terminal is wider; a larger value is not a width.
constexpr std::size_t kMostColumns = 100'000;

}  // namespace

std::optional<std::size_t> terminalColumnsOf(int descriptor) {
  winsize size{};
  // A width of 0 is taken as no size at all.
  if (::isatty(descriptor) && ::ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return std::nullopt;
}

std::optional<std::size_t> terminalColumns() {
  if (const auto columns = terminalColumnsOf(STDOUT_FILENO)) return columns;
  const char* variable = std::getenv("COLUMNS");
  if (!variable) return std::nullopt;
  const std::string_view text(variable);
  std::size_t columns = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), columns);
  // The whole text must be digits: "80x", "", "0" and "200000" all give none.
  if (error != std::errc() || end != text.data() + text.size() || columns == 0 || columns > kMostColumns) {
    return std::nullopt;
  }
  return columns;
}

}  // namespace korvix::app
