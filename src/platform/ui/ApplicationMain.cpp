/*
 * Drives the main loop: runDueCalls empties background handoffs and runs main run loop turns until
 * nothing is due, and applicationMain launches, alternates such passes with events, then tells the
 * delegate of termination.
 */
#include "platform/ui/ApplicationMain.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

namespace platform::ui {

std::size_t runDueCalls() {
  auto& loop = foundation::RunLoop::main();
  std::size_t ran = 0;
  for (int turn = 0; turn < kMaximumTurns; ++turn) {
    loop.drainBackground();
    foundation::DispatchQueue::drainAll();
    // Background work is drained before the check, so calls it queues count as due in the same
    // pass.
    if (!loop.hasDueCalls()) break;
    ran += loop.runOneTurn();
  }
  return ran;
}

int applicationMain(const MainInterfaceLoader& loadMainInterface, const EventSource& nextEvent) {
  auto& application = Application::sharedApplication();
  // This local copy is what keeps the delegate alive for the run; the application holds it only
  // weakly.
  const auto delegate = loadMainInterface ? loadMainInterface() : nullptr;
  application.setDelegate(delegate);
  application.launch();
  int status = 0;
  while (true) {
    runDueCalls();
    // Without an event source the run ends after one pass, with status 0.
    if (const auto end = nextEvent ? nextEvent() : std::optional<int>(0)) {
      status = *end;
      break;
    }
  }
  application.terminate();
  return status;
}

}  // namespace platform::ui
