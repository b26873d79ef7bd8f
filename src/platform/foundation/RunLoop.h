#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace platform::foundation {

// The main thread's run loop: calls posted to it run on a later turn, in the order they
// were posted, never inside the call that posted them. Posting is safe from any thread;
// turns are run by the main loop (or by a test, one turn at a time).
class RunLoop {
 public:
  using Call = std::function<void()>;

  // The process-wide main run loop.
  static RunLoop& main();

  // Queues `call` for a later turn. The call owns what it captures, so whatever it needs
  // stays alive until it has run.
  void performOnMainThread(Call call);

  // Runs the calls that were queued when the turn began; calls they queue wait for the
  // next turn. Answers how many ran.
  std::size_t runOneTurn();
  // Runs turns until nothing is queued; answers how many calls ran.
  std::size_t runUntilIdle();

  bool hasPendingCalls() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Call> queue_;
};

}  // namespace platform::foundation
