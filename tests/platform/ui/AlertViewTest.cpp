/*
 * Tests AlertView and CompletionAlertView: what a shown alert puts on the window, how taps and
 * dismissals from code are reported, and how long the alert and its captures live. A tap takes the
 * alert off the window and reports the click at once. The dismissal, or a completion handler,
 * comes on a later loop turn. The window alone keeps a shown alert alive until that report.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CompletionAlertView.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;
using Strings = std::vector<std::string>;

// Each event notes whether the alert still counted as visible, which tells the click within the
// tap apart from the later dismissal.
struct RecordingAlertDelegate : AlertViewDelegate {
  Strings events;
  void clickedButtonAtIndex(AlertView& alert, int index) override {
    events.push_back("clicked " + std::to_string(index) + (alert.isVisible() ? " while up" : " after"));
  }
  void didDismissWithButtonIndex(AlertView& alert, int index) override {
    events.push_back("dismissed " + std::to_string(index) + (alert.isVisible() ? " while up" : " after"));
  }
};

TEST_F(UiTest, AnAlertIsOnTheWindowWithItsTextsUntilAButtonIsTapped) {
  auto delegate = std::make_shared<RecordingAlertDelegate>();
  // The cancel title comes first, so cancel is 0 and the first other button is 1.
  auto alert = std::make_shared<AlertView>("Format Error", "Please check your input", delegate,
                                           std::optional<std::string>("BUTTON_OK"), Strings{"Retry"});
  EXPECT_TRUE(window().alerts().empty());
  alert->show();
  ASSERT_EQ(window().alerts().size(), 1u);
  const auto& shown = *window().alerts().front();
  EXPECT_EQ(shown.title(), "Format Error");
  EXPECT_EQ(shown.message(), "Please check your input");
  EXPECT_EQ(shown.buttonTitles(), (Strings{"BUTTON_OK", "Retry"}));
  EXPECT_EQ(shown.cancelButtonIndex(), 0);
  EXPECT_EQ(shown.firstOtherButtonIndex(), 1);

  // With two buttons, index 2 is out of range; an unknown title is also refused.
  EXPECT_FALSE(alert->tapButton(2));
  EXPECT_FALSE(alert->tapButton("Nope"));
  EXPECT_TRUE(alert->tapButton("Retry"));
  EXPECT_TRUE(window().alerts().empty());
  // The alert is off the window, yet it still reports itself visible while the click is delivered.
  EXPECT_EQ(delegate->events, Strings{"clicked 1 while up"});
  loop().runOneTurn();
  EXPECT_EQ(delegate->events, (Strings{"clicked 1 while up", "dismissed 1 after"}));
  EXPECT_FALSE(alert->tapButton(0));  // gone: a second tap does nothing
}

TEST_F(UiTest, AnAlertDismissedFromCodeReportsNoClick) {
  auto delegate = std::make_shared<RecordingAlertDelegate>();
  auto alert = std::make_shared<AlertView>("Error", "Page not found", delegate, std::nullopt, Strings{"OK"});
  alert->show();
  EXPECT_EQ(alert->cancelButtonIndex(), -1);
  // A dismissal from code reports no click, only the later dismissal with the given index.
  alert->dismissWithClickedButtonIndex(0, true);
  loop().runUntilIdle();
  EXPECT_EQ(delegate->events, Strings{"dismissed 0 after"});
}

TEST_F(UiTest, TheWindowKeepsAShownAlertAndLetsItGoAfterItHasGone) {
  std::weak_ptr<AlertView> watch;
  {
    // An empty message and no delegate; the local pointer is dropped at the end of the block.
    auto alert = std::make_shared<AlertView>("Error", "", std::weak_ptr<AlertViewDelegate>(), "OK", Strings{});
    alert->show();
    watch = alert;
  }
  ASSERT_FALSE(watch.expired());
  watch.lock()->tapButton(0);
  // The window releases the alert only after the next turn reports its dismissal.
  EXPECT_FALSE(watch.expired());  // until its dismissal has been reported
  loop().runOneTurn();
  EXPECT_TRUE(watch.expired());
}

// --- the alert with completion handlers ---------------------------------------------------

struct HandlerCounts {
  int dismissed = 0;
  // Stays -1 unless the dismiss handler runs.
  int lastIndex = -1;
  int cancelled = 0;
  // Whether the key window still listed any alert when the handler ran.
  bool alertWasUp = false;
};

// counts is captured by reference and must outlive the alert's handlers; held is captured only to
// observe when they are destroyed.
std::shared_ptr<CompletionAlertView> confirm(HandlerCounts& counts, std::shared_ptr<int> held = {}) {
  return CompletionAlertView::showAlertViewWithTitle(
      "Add Event", "Add this event to your calendar?", "BUTTON_CANCEL", {"Add", "Add twice"},
      [&counts, held](int index) {
        ++counts.dismissed;
        counts.lastIndex = index;
        counts.alertWasUp = !platform::ui::Application::sharedApplication().keyWindow()->alerts().empty();
      },
      [&counts, held] { ++counts.cancelled; });
}

TEST_F(UiTest, AHandlerRunsOnceAfterTheAlertHasGone) {
  struct Case {
    const char* tap;
    int dismissed;
    int index;
    int cancelled;
  };
  for (const auto& test : {Case{"Add", 1, 0, 0}, Case{"Add twice", 1, 1, 0}, Case{"BUTTON_CANCEL", 0, -1, 1}}) {
    SCOPED_TRACE(test.tap);
    HandlerCounts counts;
    auto alert = confirm(counts);
    ASSERT_EQ(window().alerts().size(), 1u);  // it shows itself
    ASSERT_TRUE(alert->tapButton(test.tap));
    // Neither handler runs inside the tap.
    EXPECT_EQ(counts.dismissed + counts.cancelled, 0);  // not inside the tap
    loop().runUntilIdle();
    // A second tap after the alert has gone must not run a handler again.
    alert->tapButton(test.tap);
    loop().runUntilIdle();
    EXPECT_EQ(counts.dismissed, test.dismissed);
    EXPECT_EQ(counts.lastIndex, test.index);
    EXPECT_EQ(counts.cancelled, test.cancelled);
    EXPECT_FALSE(counts.alertWasUp);
  }
}

TEST_F(UiTest, TheHandlersHoldTheirCapturesUntilTheAlertHasGone) {
  HandlerCounts counts;
  auto held = std::make_shared<int>(5);
  std::weak_ptr<int> watch = held;
  confirm(counts, std::move(held));
  // The returned pointer is dropped, so the window holds the alert, which holds the handlers,
  // which hold held.
  EXPECT_FALSE(watch.expired());  // only the window holds the alert now
  window().alerts().front()->tapButton("Add");
  EXPECT_FALSE(watch.expired());
  loop().runOneTurn();
  EXPECT_EQ(counts.dismissed, 1);
  // Once the handler has run and the alert is released, its captures are freed.
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace platform::ui
