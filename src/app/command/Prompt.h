#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/command/LineEditor.h"
#include "app/command/PromptHistory.h"
#include "app/command/TerminalMode.h"

namespace korvix::app {

// Line editing at the terminal of standard input: the keys of a LineEditor, the lines
// entered before recalled with Up and kept in a PromptHistory. It takes the keys as they
// come, so that the caller can wait for the terminal and for other work at once, and
// print above a half-typed line without losing it. The prompt and the line are drawn on
// the terminal (standard output, else standard error, else the process's terminal), never
// into a pipe or a file, where the screens may go.
class Prompt {
 public:
  // What the terminal sent: nothing whole yet, a line, a line longer than a gesture line
  // may be (refused as soon as it is), or the end of the input (Ctrl-D).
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
  // Whether keys read already wait to be carried out (typed ahead of the line before):
  // then `read` is not to wait for the terminal.
  bool hasKeys() const;
  // Shows the prompt for a new line.
  void begin();
  // Carries out the keys read already, or else those the terminal has sent (call when
  // `descriptor` is readable), up to the end of a line.
  Entry read();
  // No key came for a while: the rest of a refused line is over, and an Escape alone was
  // only that.
  void pause();
  // Prints `text` (whole lines) on standard output where the prompt and the half-typed
  // line were, and shows them again under it.
  void printAbove(std::string_view text);

 private:
  // Reads what the terminal has sent; false at its end.
  bool readTerminal();
  // Shows the prompt and the line again, from the prompt's first row; with `cursorAtEnd`,
  // the cursor after the line rather than where it is.
  void draw(bool cursorAtEnd = false);
  // Shows the line's bytes not shown yet, after what is shown.
  void drawAppended();
  // Clears the rows the prompt and the line take, leaving the cursor at the start.
  void clearShown();
  void show(std::string_view bytes) const;
  std::size_t columns() const;

  PromptHistory history_;
  TerminalMode mode_;
  LineEditor editor_;
  // The terminal the prompt is drawn on (-1: none), and the one opened for it.
  int terminal_ = -1;
  int openedTerminal_ = -1;
  // Keys read and not carried out yet, from `pendingStart_`.
  std::string pending_;
  std::size_t pendingStart_ = 0;
  // The keys pending end in a key not whole yet.
  bool unfinishedKey_ = false;
  std::chrono::steady_clock::time_point lastKeys_;
  bool editing_ = false;
  // What the terminal shows: the columns the prompt and the line take, the line's bytes
  // shown, and the row the cursor is on, from the prompt's.
  std::size_t shownColumns_ = 0;
  std::size_t shownBytes_ = 0;
  std::size_t cursorRow_ = 0;
};

}  // namespace korvix::app
