#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvix::app {

class GestureInterpreter;

// The time a script's gestures take on the virtual clock, so that a script written the way
// a person taps sees what the person would. Before each touch a person's moment passes (what
// falls due meanwhile runs, as at `wait`); after it the phone finishes what the touch set
// going at once (a transition, the hand-offs that follow it, a field taking the focus): the
// clock runs on while the next waiting call is due within kSettleGap of the last. `show`,
// `help`, `wait` and `pace` take no moment and need no settling; `pace S` makes the moment S
// seconds, and a moment of 0 leaves the clock to `wait` alone.
class GesturePace {
 public:
  // The moment between two taps, long enough for what a phone does while the finger moves
  // on (a notice of 2 s is gone after two taps; a button that comes 1.5 s late is there).
  static constexpr double kMoment = 1.5;
  // What is due within this of the last call that ran belongs to the touch.
  static constexpr double kSettleGap = 0.5;
  // Settling stops this long after the touch, so that work that keeps rescheduling itself
  // never holds a script up.
  static constexpr double kLongestSettle = 10;

  explicit GesturePace(double moment = kMoment) : moment_(moment) {}

  // Carries out one line of a script with `interpreter` at this pace; its answer is the
  // interpreter's (none, or why the gesture could not be carried out).
  std::optional<std::string> apply(GestureInterpreter& interpreter, std::string_view line);

  double moment() const { return moment_; }

  // Runs what a touch set going: each waiting call due within kSettleGap of the clock runs,
  // the clock following it, until the next is further off (or the settling has gone on for
  // kLongestSettle, or for as many steps as a pass of the main loop takes turns). Answers
  // how far the clock moved.
  static double settle();

 private:
  double moment_;
};

}  // namespace korvix::app
