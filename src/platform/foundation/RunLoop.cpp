/*
 * Implements a run loop driven by a virtual clock counted in microseconds. Posted calls wait in a
 * map ordered by due time, then by posting sequence. runOneTurn takes the due calls out under the
 * lock and runs them outside it. advance and runUntilIdle repeat turns and jump the clock to each
 * next due time. A lazily started background thread drains a FIFO deque, and busy and idle state
 * let drainBackground wait for it.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace platform::foundation {

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

RunLoop::~RunLoop() {
  {
    std::lock_guard lock(backgroundMutex_);
    stopping_ = true;
  }
  backgroundWake_.notify_all();
  if (backgroundThread_.joinable()) backgroundThread_.join();
}

RunLoop::Ticks RunLoop::toTicks(double seconds) {
  if (!(seconds > 0)) return 0;  // also NaN
  // Example: 0.1 s becomes 100000 ticks. 1e9 s is first cut to kMaximumDelay, 31622400 s, which is
  // 31622400000000 ticks.
  return static_cast<Ticks>(std::llround(std::min(seconds, kMaximumDelay) * 1e6));
}

RunLoop::Ticks RunLoop::later(Ticks time, Ticks delay) {
  constexpr auto kEnd = std::numeric_limits<Ticks>::max();
  // Compared against the headroom kEnd - time before adding, so the sum never overflows and
  // saturates at the largest Ticks.
  return delay > kEnd - time ? kEnd : time + delay;
}

double RunLoop::now() const {
  std::lock_guard lock(mutex_);
  return static_cast<double>(now_) / 1e6;
}

void RunLoop::post(Ticks delay, Call call) {
  std::lock_guard lock(mutex_);
  // nextSequence_ breaks ties, so calls due at the same time run in posting order.
  calls_.emplace(Key{later(now_, delay), nextSequence_++}, std::move(call));
}

void RunLoop::performOnMainThread(Call call) { post(0, std::move(call)); }

void RunLoop::performAfterDelay(double seconds, Call call) { post(toTicks(seconds), std::move(call)); }

std::size_t RunLoop::runOneTurn() {
  std::vector<Call> turn;
  {
    std::lock_guard lock(mutex_);
    // Only what was posted before the turn began: a call posted now, even one due at once,
    // waits for the next turn.
    const auto end = calls_.upper_bound(Key{now_, nextSequence_});
    // Every stored key has a sequence below nextSequence_, so upper_bound of {now_, nextSequence_}
    // lands just after the last call due at or before now_.
    for (auto it = calls_.begin(); it != end;) {
      turn.push_back(std::move(it->second));
      it = calls_.erase(it);
    }
  }
  // The calls run outside the lock, so a call can post again without blocking on mutex_.
  for (auto& call : turn) call();
  return turn.size();
}

std::size_t RunLoop::advance(double seconds) {
  Ticks target;
  {
    std::lock_guard lock(mutex_);
    target = later(now_, toTicks(seconds));
  }
  std::size_t ran = 0;
  // Turns run at the current time until one runs nothing; only then does the clock move. Example:
  // at 0 with calls due at 1 s and 5 s, advance(3) runs the first call with the clock at 1, then
  // stops at 3.
  for (;;) {
    while (const auto count = runOneTurn()) ran += count;
    std::lock_guard lock(mutex_);
    if (calls_.empty() || calls_.begin()->first.first > target) {
      now_ = target;
      return ran;
    }
    // Every waiting call is due at or after now_ by this point, so the clock never moves back.
    now_ = calls_.begin()->first.first;
  }
}

std::size_t RunLoop::runUntilIdle() {
  std::size_t ran = 0;
  for (;;) {
    while (const auto count = runOneTurn()) ran += count;
    std::lock_guard lock(mutex_);
    if (calls_.empty()) return ran;
    // Unlike advance, there is no target here: the clock ends at the last call's due time.
    now_ = calls_.begin()->first.first;
  }
}

bool RunLoop::hasPendingCalls() const {
  std::lock_guard lock(mutex_);
  return !calls_.empty();
}

bool RunLoop::hasDueCalls() const {
  std::lock_guard lock(mutex_);
  return !calls_.empty() && calls_.begin()->first.first <= now_;
}

std::optional<double> RunLoop::nextDueTime() const {
  std::lock_guard lock(mutex_);
  if (calls_.empty()) return std::nullopt;
  return static_cast<double>(calls_.begin()->first.first) / 1e6;
}

void RunLoop::performInBackground(Call call) {
  {
    std::lock_guard lock(backgroundMutex_);
    backgroundCalls_.push_back(std::move(call));
    // Started on first use, so a loop that never works in the background has no thread.
    if (!backgroundThread_.joinable()) backgroundThread_ = std::thread([this] { backgroundLoop(); });
  }
  backgroundWake_.notify_one();
}

void RunLoop::backgroundLoop() {
  std::unique_lock lock(backgroundMutex_);
  for (;;) {
    backgroundWake_.wait(lock, [this] { return stopping_ || !backgroundCalls_.empty(); });
    // Reached only when stopping_ is set, and only with the deque empty. Calls queued before the
    // destructor therefore still run before the thread ends.
    if (backgroundCalls_.empty()) return;  // stopping with nothing left
    auto call = std::move(backgroundCalls_.front());
    backgroundCalls_.pop_front();
    // Set before unlocking, so drainBackground still sees work in progress although the deque is
    // already empty.
    backgroundBusy_ = true;
    lock.unlock();
    call();
    call = nullptr;  // release its captures on this thread, before reporting idle
    lock.lock();
    backgroundBusy_ = false;
    // Notified only once the deque is empty. drainBackground checks busy again under the lock
    // anyway.
    if (backgroundCalls_.empty()) backgroundIdle_.notify_all();
  }
}

void RunLoop::drainBackground() {
  std::unique_lock lock(backgroundMutex_);
  backgroundIdle_.wait(lock, [this] { return backgroundCalls_.empty() && !backgroundBusy_; });
}

void RunLoop::reset() {
  // Waits first, so no background call is still running and posting while the queue is being
  // dropped.
  drainBackground();
  // Released outside the lock, as a released capture's destructor may post again; those
  // calls go too.
  for (;;) {
    // The swapped-out map is destroyed at the end of each pass, outside the lock. Passes repeat
    // until one finds calls_ empty.
    std::map<Key, Call> dropped;
    {
      std::lock_guard lock(mutex_);
      if (calls_.empty()) break;
      dropped.swap(calls_);
    }
  }
  std::lock_guard lock(mutex_);
  now_ = 0;
  nextSequence_ = 0;
}

}  // namespace platform::foundation
