#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "app/command/LineReader.h"
#include "app/command/Prompt.h"
#include "app/gestures/GestureInterpreter.h"

namespace korvix::app {

// The korvix command at a terminal: a person's gestures, one line each, edited at a
// Prompt, and the screen printed after start-up and after each gesture. The phone's clock
// follows the wall clock: while the prompt waits, what falls due runs when its time comes,
// and the screen is printed again above the prompt when that changed it (a page loaded,
// a notice went away).
class InteractiveSession {
 public:
  // `historyFile`: where the prompt keeps the lines entered.
  explicit InteractiveSession(const std::filesystem::path& historyFile);

  // The main loop's next event: waits for a line and carries it out; the exit status
  // once the input ends or `quit` is given.
  std::optional<int> next();

 private:
  // Waits for a whole line (none: the input ended), running the phone's clock meanwhile.
  std::optional<LineReader::Line> waitForLine();
  // Moves the phone's clock on by the wall time passed since the last call; answers
  // whether anything ran.
  bool followWallClock();
  // How long to wait for a keystroke before the clock needs moving again.
  int waitMilliseconds() const;
  // Prints the screen and what happened once since (a sound, a link opened); with
  // `onlyWhenChanged`, only when either differs from what was printed last.
  void printScreen(bool onlyWhenChanged = false);

  GestureInterpreter interpreter_;
  Prompt prompt_;
  std::string lastScreen_;
  bool started_ = false;
  bool gestureDone_ = false;
  std::chrono::steady_clock::time_point lastWallTime_;
  // How far the phone's clock is ahead of the wall clock, from letting a gesture settle.
  double ahead_ = 0;
};

}  // namespace korvix::app
