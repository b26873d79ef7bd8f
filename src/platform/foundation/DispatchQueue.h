#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"

namespace platform::foundation {

// A queue that runs the calls handed to it one after another, never inside the call that
// hands one over. The main queue is the main run loop: its calls run on a later turn. A
// queue made with create() is serial and runs its calls in order on a thread of its own,
// never the main thread.
//
// A handle is cheap to copy; copies are the same queue. When the last handle goes the
// queue is released: the calls already handed over still run, in order, then its thread
// ends.
class DispatchQueue {
 public:
  static constexpr const char* kMainQueueLabel = "com.apple.main-thread";

  static DispatchQueue main();
  static DispatchQueue create(std::string label);

  const std::string& label() const;
  bool isMain() const { return serial_ == nullptr; }

  // Queues `call`; it never runs inside this call. The call owns what it captures, so
  // whatever it needs stays alive until it has run.
  void async(RunLoop::Call call) const;

  // --- holding and waiting (a serial queue; the main queue has the run loop's own) ---------
  // While suspended, calls handed over wait; the one running (if any) finishes. Suspensions
  // count: each needs its resume. A released queue is resumed, so that nothing is lost.
  void suspend() const;
  void resume() const;
  // Waits until every call handed over so far (and any they hand over) has run; on a
  // suspended queue, only until the running call ends. On the main queue, runs the main
  // run loop's due calls without moving its clock (from the main thread only).
  void drain() const;
  // Calls handed over that have not begun.
  std::size_t pendingCount() const;
  // Whether one of its calls is running now.
  bool isRunning() const;

  // Waits until the threads of released queues have run what they were handed and ended.
  static void waitForReleasedQueues();
  // Waits until every serial queue that is not suspended has run what it was handed (and
  // what its calls hand to any of them), as `drain` does for one: the main loop's way of
  // letting background work finish before a person's next gesture. From the main thread.
  static void drainAll();

  bool operator==(const DispatchQueue& other) const { return serial_ == other.serial_; }

 private:
  struct Serial;
  struct Handle;
  struct Registry;
  // Answers whether it had to wait.
  static bool waitUntilIdle(Serial& serial);
  explicit DispatchQueue(std::shared_ptr<Handle> handle);

  std::shared_ptr<Handle> handle_;
  Serial* serial_ = nullptr;  // the queue's state, owned through the handle; null for the main queue
};

}  // namespace platform::foundation
