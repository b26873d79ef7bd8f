#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/ApplicationMain.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;
using Strings = std::vector<std::string>;

// A delegate that writes its life into a log, and queues a call at launch.
class LoggingDelegate : public ApplicationDelegate {
 public:
  explicit LoggingDelegate(std::shared_ptr<Strings> log) : log_(std::move(log)) {}
  bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) override {
    log_->push_back("launch");
    foundation::RunLoop::main().performOnMainThread([log = log_] { log->push_back("queued at launch"); });
    return true;
  }
  void applicationWillTerminate(Application&) override { log_->push_back("terminate"); }

 private:
  std::shared_ptr<Strings> log_;
};

TEST_F(UiTest, TheMainLoopLaunchesRunsWhatIsDueBeforeEachEventAndEndsWithTheEventsStatus) {
  auto log = std::make_shared<Strings>();
  std::weak_ptr<ApplicationDelegate> made;
  int events = 0;
  const int status = applicationMain(
      [&] {
        auto delegate = std::make_shared<LoggingDelegate>(log);
        made = delegate;
        return delegate;
      },
      [&]() -> std::optional<int> {
        EXPECT_EQ(application().delegate(), made.lock()) << "kept for the run";
        log->push_back("event " + std::to_string(++events));
        if (events == 1) {
          // A call that queues another: both run before the next event; a delayed one waits.
          loop().performOnMainThread([log] {
            log->push_back("tap");
            foundation::RunLoop::main().performOnMainThread([log] { log->push_back("after tap"); });
          });
          loop().performAfterDelay(0.2, [log] { log->push_back("later"); });
        }
        if (events == 3) return 7;
        return std::nullopt;
      });
  EXPECT_EQ(status, 7);
  EXPECT_EQ(*log, (Strings{"launch", "queued at launch", "event 1", "tap", "after tap", "event 2", "event 3",
                           "terminate"}));
  EXPECT_EQ(loop().now(), 0) << "the clock moves only when told";
}

// A fetch on a queue of its own that hands its answer back to the main queue, as a screen
// loading its data does: the answer shows before the person's next gesture, never later.
TEST_F(UiTest, APassOfTheMainLoopWaitsForTheQueuesAndTheirHandBacks) {
  auto log = std::make_shared<Strings>();
  auto first = foundation::DispatchQueue::create("com.example.first");
  auto second = foundation::DispatchQueue::create("com.example.second");
  auto held = foundation::DispatchQueue::create("com.example.held");
  held.suspend();
  held.async([log] { log->push_back("never while held"); });
  // The second queue is handed its work only by the first one's, after the first is passed.
  first.async([log, second] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    second.async([log] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      foundation::DispatchQueue::main().async([log] { log->push_back("answer"); });
    });
  });
  EXPECT_EQ(runDueCalls(), 1u);
  EXPECT_EQ(*log, Strings{"answer"});
  held.resume();
  held.drain();
}

TEST_F(UiTest, APassOfTheMainLoopEndsEvenWhenCallsKeepQueuingMore) {
  auto turns = std::make_shared<int>(0);
  auto repost = std::make_shared<std::function<void()>>();
  *repost = [turns, weak = std::weak_ptr(repost)] {
    ++*turns;
    if (auto self = weak.lock()) foundation::RunLoop::main().performOnMainThread(*self);
  };
  loop().performOnMainThread(*repost);
  EXPECT_EQ(runDueCalls(), static_cast<std::size_t>(kMaximumTurns));
  EXPECT_EQ(*turns, kMaximumTurns);
  repost.reset();
}

}  // namespace
}  // namespace platform::ui
