#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/command/PromptHistory.h"

// libedit's handles, from <histedit.h>.
struct editline;
struct history;

namespace korvix::app {

// Line editing at the terminal of standard input and output (libedit): the arrows,
// Ctrl-A and Ctrl-E, and the lines entered before recalled with Up, kept in a
// PromptHistory. It reads a keystroke at a time, so that the caller can wait for the
// terminal and for other work at once, and print above a half-typed line without losing it.
class Prompt {
 public:
  // What the terminal sent: nothing whole yet, a line, a line longer than a gesture line
  // may be (not kept), or the end of the input (Ctrl-D).
  struct Entry {
    enum class Kind { Typing, Line, TooLong, End };
    Kind kind = Kind::Typing;
    std::string line;
  };

  // `historyFile`: where the entered lines are kept.
  explicit Prompt(const std::filesystem::path& historyFile);
  ~Prompt();
  Prompt(const Prompt&) = delete;
  Prompt& operator=(const Prompt&) = delete;

  // The descriptor to wait on for keystrokes.
  int descriptor() const;
  // Shows the prompt for a new line; the terminal is the editor's until the line is entered.
  void begin();
  // Takes the keystrokes the terminal has sent (call when `descriptor` is readable).
  Entry read();
  // Prints `text` (whole lines) where the prompt and the half-typed line were, and shows
  // them again under it.
  void printAbove(std::string_view text);

 private:
  void end();
  // Clears the rows the prompt and the half-typed line take, leaving the cursor at the start.
  void clearLine();

  PromptHistory history_;
  struct history* entries_ = nullptr;
  struct editline* editor_ = nullptr;
  bool editing_ = false;
  // The line being typed grew too long: the rest of it is read and let go.
  bool discarding_ = false;
  // The character locale before the prompt set it to read UTF-8; put back at the end.
  std::string previousLocale_;
};

}  // namespace korvix::app
