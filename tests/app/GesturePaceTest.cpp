// The time a script's gestures take on the virtual clock: a person's moment before each
// touch, and what the touch set going run to its end.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/command/GesturePace.h"
#include "app/gestures/GestureInterpreter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace korvix::app {
namespace {

using platform::ui::BarButtonItem;

class GesturePaceTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto root = std::make_shared<platform::ui::ViewController>();
    root->setTitle("Root");
    // "Go" starts a chain of calls 0.2, 0.5 and 0.6 s apart, and work in the background
    // that answers on the main thread; "Tick" starts a call that comes back every 0.2 s.
    root->navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("Go", BarButtonItem::Style::Bordered, [this] {
      chain({0.2, 0.5, 0.6});
      loop().performInBackground([this] { loop().performOnMainThread([this] { ran.push_back("answer"); }); });
    }));
    root->navigationItem().setRightBarButtonItem(
        BarButtonItem::withTitle("Tick", BarButtonItem::Style::Bordered, [this] { tick(); }));
    show(platform::ui::NavigationController::initWithRootViewController(root));
  }

  // Each delay after the one before; each call notes the clock.
  void chain(std::vector<double> delays) {
    if (delays.empty()) return;
    const auto delay = delays.front();
    delays.erase(delays.begin());
    loop().performAfterDelay(delay, [this, delays] {
      ran.push_back(std::to_string(loop().now()).substr(0, 4));
      chain(delays);
    });
  }
  void tick() {
    ++ticks;
    loop().performAfterDelay(0.2, [this] { tick(); });
  }

  GestureInterpreter interpreter;
  std::vector<std::string> ran;
  int ticks = 0;
};

TEST_F(GesturePaceTest, AMomentPassesBeforeATouchAndWhatItSetGoingRunsWhileTheNextCallIsNear) {
  GesturePace pace;
  EXPECT_EQ(pace.apply(interpreter, "button \"Go\""), std::nullopt);
  // Tapped at 1.5; the call at 2.2 is 0.5 s after the one before it, the one at 2.8 too far.
  EXPECT_EQ(ran, (std::vector<std::string>{"answer", "1.70", "2.20"}));
  EXPECT_DOUBLE_EQ(loop().now(), 2.2);

  // Looking, waiting, changing the pace and comments take no moment and settle nothing.
  for (const char* line : {"show", "# a comment", "", "pace 0.25", "wait 0.1"}) {
    EXPECT_EQ(pace.apply(interpreter, line), std::nullopt) << line;
  }
  EXPECT_DOUBLE_EQ(loop().now(), 2.3);
  EXPECT_EQ(pace.moment(), 0.25);
  EXPECT_EQ(ran.size(), 3u);

  // A gesture that fails had its moment, and set nothing going.
  EXPECT_NE(pace.apply(interpreter, "button \"Nope\""), std::nullopt);
  EXPECT_DOUBLE_EQ(loop().now(), 2.55);
  EXPECT_EQ(pace.apply(interpreter, "pace x"), "pace: expected seconds from 0 to 31622400 (a year), got \"x\"");
  EXPECT_EQ(pace.moment(), 0.25);
}

TEST_F(GesturePaceTest, PaceZeroLeavesTheClockToWait) {
  GesturePace pace(1.5);
  EXPECT_EQ(pace.apply(interpreter, "pace 0"), std::nullopt);
  EXPECT_EQ(pace.apply(interpreter, "button \"Go\""), std::nullopt);
  EXPECT_DOUBLE_EQ(loop().now(), 0);
  EXPECT_TRUE(ran.empty()) << "nothing ran before the main loop's next pass";
  EXPECT_EQ(pace.apply(interpreter, "wait 0.2"), std::nullopt);
  // The background's answer may come back before the clock moves or after.
  EXPECT_THAT(ran, ::testing::UnorderedElementsAre("answer", "0.20"));
}

TEST_F(GesturePaceTest, SettlingEndsForACallThatKeepsComingBack) {
  GesturePace pace;
  EXPECT_EQ(pace.apply(interpreter, "button \"Tick\""), std::nullopt);
  EXPECT_LE(loop().now(), GesturePace::kMoment + GesturePace::kLongestSettle);
  EXPECT_GT(loop().now(), GesturePace::kMoment + GesturePace::kLongestSettle - 0.2);
  EXPECT_EQ(ticks, 51);  // the tap's, then one every 0.2 s for 10 s
}

}  // namespace
}  // namespace korvix::app
