#pragma once

#include <termios.h>

#include <optional>

namespace korvix::app {

// Holds a terminal in the mode a line editor needs for as long as it lives: each key comes
// as it is typed, nothing is echoed by the terminal (also not keys typed while a gesture
// runs), and no key sends a signal. Gives the terminal back as it was, also when a signal
// from outside ends the program.
class TerminalMode {
 public:
  // `descriptor`: the terminal's; nothing is held when it is not one.
  explicit TerminalMode(int descriptor);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  bool held() const { return previous_.has_value(); }
  // The character that ends the input, as the terminal had it set (Ctrl-D by default).
  char endOfInput() const;

 private:
  int descriptor_;
  std::optional<termios> previous_;
};

}  // namespace korvix::app
