/*
 * Drives korvix from a terminal, one gesture per next() call. next prints the screen at start-up,
 * reads a line through waitForLine, and hands it to the interpreter. It returns 0 at end of input
 * or quit, and none to go on. While waiting for keys, waitForLine polls the terminal with a
 * timeout set by the run loop's next due call. followWallClock advances the virtual clock by the
 * real time passed, and the screen is reprinted when due calls ran and changed it. ahead_ holds
 * the virtual time already run by settling, which the wall clock must first use up.
 */
#include "app/command/InteractiveSession.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <variant>

#include "app/command/CommandLine.h"
#include "app/command/Gesture.h"
#include "app/command/GesturePace.h"
#include "app/command/LineReader.h"
#include "app/command/TerminalWidth.h"
#include "app/screen/ScreenRenderer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationMain.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

using platform::foundation::RunLoop;

// Work on other threads (a page being fetched) hands its answer to the run loop without
// waking the wait for a keystroke: the loop looks this often.
constexpr int kLongestWaitMilliseconds = 100;

// Whether a gesture sets off work on the phone that a person would let finish before looking.
bool touchesThePhone(Gesture::Kind kind) {
  using Kind = Gesture::Kind;
  // Quit is left out because next returns before this test when quit was requested.
  return kind != Kind::Nothing && kind != Kind::Show && kind != Kind::Help && kind != Kind::Wait && kind != Kind::Quit;
}

void printError(const std::string& message) { std::fprintf(stderr, "korvix: %s\n", message.c_str()); }

}  // namespace

InteractiveSession::InteractiveSession(const std::filesystem::path& historyFile) : prompt_(historyFile) {}

std::optional<int> InteractiveSession::next() {
  if (!started_) {
    started_ = true;
    lastWallTime_ = std::chrono::steady_clock::now();
    printScreen();
  } else if (gestureDone_) {
    gestureDone_ = false;
    // Settling for the last touch runs here, at the start of the next call, and its virtual time
    // is added to ahead_ so the wall clock does not pass it again.
    ahead_ += GesturePace::settle();
    printScreen();
  }
  const auto line = waitForLine();
  if (!line) return 0;
  if (line->tooLong) {
    printError("the line is longer than " + std::to_string(LineReader::kMaximumLength) + " bytes");
    return std::nullopt;
  }
  const auto kind = Gesture::kindOf(line->text);
  // help prints the list itself and never reaches the interpreter or the clock.
  if (kind == Gesture::Kind::Help) {
    std::fputs(CommandLine::gestures().c_str(), stdout);
    return std::nullopt;
  }
  if (const auto error = interpreter_.apply(line->text)) {
    printError(*error);
    return std::nullopt;
  }
  if (interpreter_.quitRequested()) return 0;
  if (kind && touchesThePhone(*kind)) {
    gestureDone_ = true;
  } else {
    printScreen();
  }
  return std::nullopt;
}

std::optional<LineReader::Line> InteractiveSession::waitForLine() {
  prompt_.begin();
  for (;;) {
    // Keys typed ahead of this line are carried out before the terminal is waited for.
    const bool typedAhead = prompt_.hasKeys();
    pollfd terminal{prompt_.descriptor(), POLLIN, 0};
    // Typed-ahead keys skip the poll entirely (ready 0, no wait) and go straight to read.
    const int ready = typedAhead ? 0 : ::poll(&terminal, 1, waitMilliseconds());
    // EINTR falls through to the wall-clock step and polls again; any other poll failure ends
    // input like end of file.
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (typedAhead || ready > 0) {
      auto entry = prompt_.read();
      if (entry.kind == Prompt::Entry::Kind::End) return std::nullopt;
      if (entry.kind == Prompt::Entry::Kind::Line) return LineReader::Line{std::move(entry.line), false};
      if (entry.kind == Prompt::Entry::Kind::TooLong) return LineReader::Line{"", true};
    } else if (ready == 0) {
      prompt_.pause();
    }
    if (followWallClock()) printScreen(true);
  }
}

bool InteractiveSession::followWallClock() {
  const auto now = std::chrono::steady_clock::now();
  double passed = std::chrono::duration<double>(now - lastWallTime_).count();
  lastWallTime_ = now;
  // The time a gesture was let settle has passed on the phone already.
  const double owed = std::min(passed, ahead_);
  ahead_ -= owed;
  passed -= owed;
  std::size_t ran = passed > 0 ? RunLoop::main().advance(passed) : 0;
  ran += platform::ui::runDueCalls();
  return ran > 0;
}

int InteractiveSession::waitMilliseconds() const {
  const auto& loop = RunLoop::main();
  const auto next = loop.nextDueTime();
  if (!next) return kLongestWaitMilliseconds;
  // The time owed to the wall clock is added to the delay. A call due in 0.05 s with ahead_ at 0.2
  // gives 250 ms, capped at 100.
  const double seconds = *next - loop.now() + ahead_;
  if (seconds <= 0) return 0;
  return static_cast<int>(std::min<double>(kLongestWaitMilliseconds, std::ceil(seconds * 1000)));
}

void InteractiveSession::printScreen(bool onlyWhenChanged) {
  const auto window = platform::ui::Application::sharedApplication().keyWindow();
  auto screen = window ? ScreenRenderer::renderScreen(*window, TableExtent::InView, terminalColumns())
                       : std::string("+- (no window)\n");
  const auto events = ScreenRenderer::renderEvents();
  // Wall-clock reprints happen only when the screen text differs or events were rendered, so idle
  // ticks print nothing.
  if (onlyWhenChanged && screen == lastScreen_ && events.empty()) return;
  lastScreen_ = std::move(screen);
  prompt_.printAbove(lastScreen_ + events);
}

}  // namespace korvix::app
