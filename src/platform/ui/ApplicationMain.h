#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {

class ApplicationDelegate;

// What the main interface file makes: the application's delegate, holding the window and
// the screens it connects.
using MainInterfaceLoader = std::function<std::shared_ptr<ApplicationDelegate>()>;
// The main loop's next event (a person's gesture): none to go on, or the exit status that
// ends the run.
using EventSource = std::function<std::optional<int>()>;

// The application's main loop. Makes the main interface, makes its delegate the shared
// application's delegate (kept for the run) and launches. Then, pass after pass, runs
// what is due on the main run loop (background work handed over so far first) and takes
// the next event. When an event ends the run, the delegate hears that the application
// terminates, and the event's status is the answer.
int applicationMain(const MainInterfaceLoader& loadMainInterface, const EventSource& nextEvent);

// Runs what is due now on the main run loop, turn after turn, without moving the clock:
// background work handed over so far first (the run loop's and the serial queues'), then
// each turn's calls, until nothing is due.
// A run of calls that keeps queuing more stops after kMaximumTurns turns, so that a pass of
// the main loop always ends. Answers how many calls ran.
std::size_t runDueCalls();
inline constexpr int kMaximumTurns = 1000;

}  // namespace platform::ui
