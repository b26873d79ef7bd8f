#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform::foundation {

// What the process keeps outside any object a caller owns (the shared application, the
// device's settings, the outboxes, the cookies, ...), and how to put each back as a fresh
// process has it. Each such store registers its reset where it is made, on first use, so a
// store nobody touched has nothing to undo. The program itself never resets: tests do,
// through their fixture, so that each starts from a fresh process without one.

// When a reset runs: most stores are independent of one another; the one that holds the
// screens goes last, as a screen's destructor may look at the others.
enum class ResetOrder { WithStores, Last };

// Safe from any thread; a store made while the process state is being reset is fresh
// already and is not reset that time.
void registerReset(std::string name, std::function<void()> reset, ResetOrder order = ResetOrder::WithStores);

// A store the process keeps, made on first use with `reset` registered under `name`.
// `reset` is a lambda written at the call: its type, one of its own, makes the store one
// of its own too, so two stores of one type never share.
template <typename Store, typename Reset>
Store& processStore(const char* name, Reset reset, ResetOrder order = ResetOrder::WithStores) {
  static_assert(std::is_class_v<Reset>, "a lambda, whose type names the store");
  static Store made;
  [[maybe_unused]] static const bool registered = (registerReset(name, [reset] { reset(made); }, order), true);
  return made;
}

// Empties the main run loop (as its waiting calls may hold screens), runs every registered
// reset (in the order registered, the Last ones after the others), then empties the run
// loop again, of what the released screens posted. From the main thread.
void resetProcessState();

// The names of the registered stores, in the order their resets run.
std::vector<std::string> registeredProcessState();

// Work the process runs on threads it does not join (page fetches), each registering how
// to wait for it where it is kept. Waits until all of it has ended, so that nothing is
// left running behind a caller that is done. Never called while a fetch waits on the caller.
void registerBackgroundWork(std::function<void()> waitUntilNone);
void waitForBackgroundWork();

}  // namespace platform::foundation
