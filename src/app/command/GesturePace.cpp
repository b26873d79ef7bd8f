#include "app/command/GesturePace.h"

#include <cmath>
#include <variant>

#include "app/command/Gesture.h"
#include "app/gestures/GestureInterpreter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ApplicationMain.h"

namespace korvix::app {
namespace {

using platform::foundation::RunLoop;

// Whole microseconds, the run loop's own step, so that sums of delays compare exactly.
long long microseconds(double seconds) { return std::llround(seconds * 1e6); }

// Lets `seconds` pass as `wait` does: what falls due runs, and background work hands back
// its answers.
void pass(double seconds) {
  RunLoop::main().advance(seconds);
  platform::ui::runDueCalls();
}

}  // namespace

double GesturePace::settle() {
  auto& loop = RunLoop::main();
  platform::ui::runDueCalls();
  const auto start = microseconds(loop.now());
  const auto gap = microseconds(GesturePace::kSettleGap);
  const auto longest = microseconds(GesturePace::kLongestSettle);
  for (int step = 0; step < platform::ui::kMaximumTurns; ++step) {
    const auto next = loop.nextDueTime();
    if (!next) break;
    const auto now = microseconds(loop.now());
    const auto due = microseconds(*next);
    // A call still due now kept requeuing itself through a whole pass of due calls: it is
    // not the touch's to finish.
    if (due <= now || due - now > gap || due - start > longest) break;
    loop.advance(static_cast<double>(due - now) / 1e6);
    platform::ui::runDueCalls();
  }
  return static_cast<double>(microseconds(loop.now()) - start) / 1e6;
}

std::optional<std::string> GesturePace::apply(GestureInterpreter& interpreter, std::string_view line) {
  const auto parsed = Gesture::parse(line);
  const auto* gesture = std::get_if<Gesture>(&parsed);
  if (!gesture) return interpreter.apply(line);
  switch (gesture->kind) {
    case Gesture::Kind::Pace:
      moment_ = gesture->seconds;
      return std::nullopt;
    case Gesture::Kind::Nothing:
    case Gesture::Kind::Show:
    case Gesture::Kind::Help:
    case Gesture::Kind::Wait:
      return interpreter.apply(line);
    default:
      break;
  }
  if (moment_ > 0) pass(moment_);
  auto error = interpreter.apply(line);
  if (!error && moment_ > 0) settle();
  return error;
}

}  // namespace korvix::app
