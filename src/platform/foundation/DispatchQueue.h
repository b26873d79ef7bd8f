#pragma once

#include <utility>

#include "platform/foundation/RunLoop.h"

namespace platform::foundation {

// A queue that runs the calls handed to it one after another, on a later turn. The main
// queue is the main run loop; it is the only one there is so far.
class DispatchQueue {
 public:
  static DispatchQueue main() { return DispatchQueue(RunLoop::main()); }

  // Queues `call`; it never runs inside this call.
  void async(RunLoop::Call call) const { loop_->performOnMainThread(std::move(call)); }

  bool operator==(const DispatchQueue&) const = default;

 private:
  explicit DispatchQueue(RunLoop& loop) : loop_(&loop) {}

  RunLoop* loop_;
};

}  // namespace platform::foundation
