#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform::foundation {

// ProcessState.h: the only caller of the main loop's reset.
void resetProcessState();

// The main thread's run loop with a virtual clock. Calls posted to it run on a later turn,
// never inside the call that posted them: a posted call is due now, a delayed one when the
// clock reaches its time. Due calls run in due order, first posted first among equal times.
// The clock only moves when a test (or the front end) advances it, so timing is exact and
// repeatable. Posting is safe from any thread; turns are run on the main thread.
//
// A second, background thread runs calls handed to performInBackground in order; tests
// wait for it with drainBackground().
class RunLoop {
 public:
  using Call = std::function<void()>;

  // The longest delay, and the longest step of the clock, taken at once: a (leap) year.
  // Longer ones are cut to it.
  static constexpr double kMaximumDelay = 366.0 * 24 * 60 * 60;

  // The process-wide main run loop.
  static RunLoop& main();

  RunLoop() = default;
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The virtual time in seconds since the loop was made or reset.
  double now() const;

  // Queues `call` for the next turn. The call owns what it captures, so whatever it needs
  // stays alive until it has run.
  void performOnMainThread(Call call);
  // Queues `call` to run once the clock has moved `seconds` on (0 or less, or not a number:
  // the next turn; more than kMaximumDelay: kMaximumDelay). It cannot be cancelled; it keeps
  // what it captures alive until it has run.
  void performAfterDelay(double seconds, Call call);

  // Runs the calls that were due when the turn began, in due order; calls they queue wait
  // for the next turn. Does not move the clock. Answers how many ran.
  std::size_t runOneTurn();
  // Moves the clock `seconds` on (at most kMaximumDelay; 0 or less, or not a number: it
  // stays), stopping at each due time on the way to run what is due there, turn by turn,
  // until nothing more is due; ends with the clock at now + seconds. The clock never goes
  // back: at the end of its range (some 290,000 years on) it stays there.
  std::size_t advance(double seconds);
  // Runs turns until nothing is left, moving the clock to each delayed call's time.
  std::size_t runUntilIdle();

  // Whether any call is waiting, due now or later.
  bool hasPendingCalls() const;
  // Whether a call would run on the next turn without moving the clock.
  bool hasDueCalls() const;
  // The virtual time the first waiting call is due at (now or earlier for one due now);
  // none when nothing waits.
  std::optional<double> nextDueTime() const;

  // Runs `call` on the background thread, after those handed over before it.
  void performInBackground(Call call);
  // Waits until every background call handed over so far (and any they hand over) ran.
  void drainBackground();

 private:
  // Waits for the background thread, drops every waiting call (releasing what they hold)
  // and puts the clock back to 0: the main loop's part of a fresh process.
  friend void resetProcessState();
  void reset();

  using Ticks = std::int64_t;                   // microseconds: exact sums, so 0.1 + 0.2 lands on 0.3
  using Key = std::pair<Ticks, std::uint64_t>;  // due time, then order of posting

  static Ticks toTicks(double seconds);
  // `time` + `delay` (both 0 or more), the clock's end where the sum would pass it.
  static Ticks later(Ticks time, Ticks delay);
  void post(Ticks delay, Call call);
  void backgroundLoop();

  mutable std::mutex mutex_;
  Ticks now_ = 0;
  std::uint64_t nextSequence_ = 0;
  std::map<Key, Call> calls_;

  std::mutex backgroundMutex_;
  std::condition_variable backgroundWake_;
  std::condition_variable backgroundIdle_;
  std::deque<Call> backgroundCalls_;
  bool backgroundBusy_ = false;
  bool stopping_ = false;
  std::thread backgroundThread_;
};

}  // namespace platform::foundation
