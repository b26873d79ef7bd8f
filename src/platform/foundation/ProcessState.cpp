/*
 * Keeps one process-wide registry of named reset calls and background-work waiters behind a single
 * mutex. Each reader copies the list under the lock and runs the copies after releasing it, so a
 * running call may register again without deadlock. resetProcessState empties the main run loop
 * before and after running the resets.
 */
#include "platform/foundation/ProcessState.h"

#include <mutex>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace platform::foundation {
namespace {

struct Entry {
  std::string name;
  std::function<void()> call;
  ResetOrder order = ResetOrder::WithStores;
};

struct Registry {
  std::mutex mutex;
  std::vector<Entry> resets;
  std::vector<std::function<void()>> backgroundWork;
};

// Never destroyed: a store made late in the process's exit may still register.
Registry& registry() {
  static auto* shared = new Registry();
  return *shared;
}

// The entries in the order they run; copied, so that a call may register a store anew.
std::vector<Entry> inRunningOrder(const std::vector<Entry>& entries) {
  std::vector<Entry> ordered;
  for (const auto order : {ResetOrder::WithStores, ResetOrder::Last}) {
    for (const auto& entry : entries) {
      if (entry.order == order) ordered.push_back(entry);
    }
  }
  return ordered;
}

std::vector<Entry> resetsInOrder() {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  return inRunningOrder(shared.resets);
}

}  // namespace

void registerReset(std::string name, std::function<void()> reset, ResetOrder order) {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  shared.resets.push_back({std::move(name), std::move(reset), order});
}

void resetProcessState() {
  RunLoop::main().reset();
  // Runs a snapshot, so an entry registered by a reset that is running now waits for the next
  // reset.
  for (const auto& entry : resetsInOrder()) entry.call();
  RunLoop::main().reset();
}

// Uses the same snapshot and order as resetProcessState, so the names match the order the resets
// would run in.
std::vector<std::string> registeredProcessState() {
  std::vector<std::string> names;
  for (const auto& entry : resetsInOrder()) names.push_back(entry.name);
  return names;
}

void registerBackgroundWork(std::function<void()> waitUntilNone) {
  auto& shared = registry();
  std::lock_guard lock(shared.mutex);
  shared.backgroundWork.push_back(std::move(waitUntilNone));
}

// The waiters are copied under the lock and called outside it, so a waiter that blocks does not
// hold the mutex that registerReset and registerBackgroundWork need.
void waitForBackgroundWork() {
  std::vector<std::function<void()>> work;
  {
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    work = shared.backgroundWork;
  }
  for (const auto& waitUntilNone : work) waitUntilNone();
}

}  // namespace platform::foundation
