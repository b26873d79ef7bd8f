// A created entry handed to the history tab: the tab comes up at once, the entry's result
// screen a moment later.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LaunchedAppTest.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/MainInterface.h"
#include "mendaro/history/ArchiveController.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "platform/foundation/Log.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::ui::NavigationController;
using platform::ui::SegmentedControl;

// Fixture built on the launched application that also holds the history tab's first screen, so
// tests can check that a hand-off brings the stack back to that same list object.
class HandOffTest : public testing::LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    // The history tab's root must be the archive list; running the loop until idle lets work
    // queued during launch finish before each test starts.
    list = std::dynamic_pointer_cast<ArchiveController>(history->viewControllers().front());
    ASSERT_TRUE(list);
    loop().runUntilIdle();
  }
  void TearDown() override {
    // The list reference is dropped before the base fixture tears down the application and its
    // tabs.
    list.reset();
    LaunchedAppTest::TearDown();
  }

  // Stores text through the shared database and returns the new entry, which tests pass to
  // openLastedItem as a stored entry.
  std::shared_ptr<Scan> stored(const std::string& text) {
    return Database::sharedDatabase()->addScanWithText(text, nullptr, 0);
  }
  // Null whenever the history stack's top screen is not a result screen, for example while it
  // still shows the list.
  std::shared_ptr<ScanViewController> resultOnTop() const {
    return std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
  }
  // Horizontal position of the tab arrow; StartUpTest shows one position per tab, from 22 for tab
  // 0 to 278 for tab 4, 64 points apart.
  double arrowX() const { return delegate->indicatorImage()->frame().origin.x; }

  std::shared_ptr<ArchiveController> list;
};

TEST_F(HandOffTest, TheHistoryTabComesUpAtOnceAndTheEntrysResultScreen0_2SecondsLater) {
  // Something was left open on the history tab.
  const auto earlier = stored("earlier");
  // Pushed without animation, so the stack is already [list, earlier screen] before the hand-off
  // and its size alone cannot tell the two states apart.
  history->pushViewController(
      std::make_shared<ScanViewController>(UniversalResultParser::parsedResultForString(earlier->text()), earlier),
      false);
  const auto entry = stored("http://example.com/new");
  // The arrow must not already be over the history tab, or the final check would prove nothing.
  ASSERT_NE(arrowX(), 214);

  // The tab switch happens inside this call, with no turn of the loop.
  delegate->openLastedItem(entry);
  EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
  // 0.19 s is just short of the 0.2 s delay: the old screen stays on top and the arrow has not
  // moved.
  loop().advance(0.19);
  EXPECT_EQ(history->viewControllers().size(), 2U);
  EXPECT_NE(history->topViewController(), nullptr);
  EXPECT_NE(arrowX(), 214);

  // The extra 0.01 s reaches the delay, so the stack is popped to the list and the new result
  // screen is pushed with animation.
  loop().advance(0.01);
  ASSERT_EQ(history->viewControllers().size(), 2U);
  EXPECT_EQ(history->viewControllers().front(), list) << "back at the list first";
  const auto screen = resultOnTop();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->scan(), entry);
  ASSERT_TRUE(screen->result());
  EXPECT_EQ(screen->result()->stringForDisplay(), "http://example.com/new");
  EXPECT_TRUE(application().transitions().back().animated);
  EXPECT_EQ(arrowX(), 214) << "over tab 3";
}

// The two hand-offs are 0.1 s apart, so each fires 0.2 s after its own call: the first at 0.2 s
// and the second at 0.3 s. The second replaces the first, so the stack holds only the list and one
// result screen.
TEST_F(HandOffTest, TwoEntriesInQuickSuccessionEachOpenTheLaterOneOnTop) {
  const auto first = stored("first");
  const auto second = stored("second");
  delegate->openLastedItem(first);
  loop().advance(0.1);
  delegate->openLastedItem(second);
  loop().advance(0.1);
  ASSERT_TRUE(resultOnTop());
  EXPECT_EQ(resultOnTop()->scan(), first);
  loop().advance(0.1);
  ASSERT_TRUE(resultOnTop());
  EXPECT_EQ(resultOnTop()->scan(), second);
  EXPECT_EQ(history->viewControllers().size(), 2U);
}

// Covers a null entry and an entry marked as not stored: both select the history tab but push
// nothing, even 0.5 s later, and each writes exactly one log line.
TEST_F(HandOffTest, AnEntryThatWasNotStoredOnlyBringsUpTheTab) {
  const auto neverStored = std::make_shared<Scan>(0, "lost", platform::foundation::Date::now(), 0,
                                                  platform::media::LocationCoordinate2D{0, 0});
  neverStored->setStored(false);
  for (const auto& entry : {std::shared_ptr<Scan>(), neverStored}) {
    // The capture is made inside the loop, so each entry's single log line is counted on its own.
    Log::Capture log;
    // The scan tab is chosen again before each entry, so the switch to the history tab is seen
    // each time.
    tabs->setSelectedIndex(AppDelegate::kScanTab);
    delegate->openLastedItem(entry);
    EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
    loop().advance(0.5);
    EXPECT_EQ(history->viewControllers().size(), 1U);
    EXPECT_EQ(log.lines().size(), 1U);
  }
}

// Tapping another tab during the delay changes neither the stack that gets the result screen nor
// the tab the person chose; the arrow stays at 86, the contacts tab's position.
TEST_F(HandOffTest, TheResultScreenOpensOnTheHistoryTabWhicheverTabIsChosenMeanwhile) {
  // A control the history list exposes goes back to Recents, from code, so the list's
  // filter is not touched.
  auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"Recents", "Favorites"});
  // The control starts on its second segment, so the reset to 0 can be seen.
  segments->setSelectedSegmentIndex(1);
  int actions = 0;
  // The action counts value-changed calls; the test expects none, because the segment is set from
  // code.
  segments->setValueChangedAction([&](SegmentedControl&) { ++actions; });
  list->setHistorySegmentCtrl(segments);

  const auto entry = stored("note");
  delegate->openLastedItem(entry);
  ASSERT_TRUE(tabs->tapTab(AppDelegate::kContactsTab));
  loop().advance(0.25);

  EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(AppDelegate::kContactsTab));
  ASSERT_TRUE(resultOnTop());
  EXPECT_EQ(resultOnTop()->scan(), entry);
  EXPECT_EQ(arrowX(), 86) << "the arrow stays over the chosen tab";
  EXPECT_EQ(segments->selectedSegmentIndex(), 0);
  EXPECT_EQ(actions, 0);
}

}  // namespace
}  // namespace mendaro
