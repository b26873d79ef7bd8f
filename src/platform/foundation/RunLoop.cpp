#include "platform/foundation/RunLoop.h"

namespace platform::foundation {

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

void RunLoop::performOnMainThread(Call call) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(call));
}

std::size_t RunLoop::runOneTurn() {
  std::deque<Call> turn;
  {
    std::lock_guard lock(mutex_);
    turn.swap(queue_);
  }
  for (auto& call : turn) call();
  return turn.size();
}

std::size_t RunLoop::runUntilIdle() {
  std::size_t ran = 0;
  while (const auto count = runOneTurn()) ran += count;
  return ran;
}

bool RunLoop::hasPendingCalls() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

}  // namespace platform::foundation
