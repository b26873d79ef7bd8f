/*
 * Checks NoticePanel, which shows a notice over a host view and lists it in the window's notices()
 * until it goes. Each notice is timed on the test loop: it stays visible for two seconds and is
 * then removed, each on its own timer, and a tap removes it at once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;

TEST_F(UiTest, ANoticeIsUpOverItsViewUntilTwoSecondsHavePassed) {
  auto screenView = std::make_shared<View>();
  NoticePanel::showPanelInView(screenView, NoticePanel::Style::Error, "SCAN_ERROR");
  ASSERT_EQ(window().notices().size(), 1u);
  const auto notice = window().notices().front();
  EXPECT_EQ(notice->style(), NoticePanel::Style::Error);
  EXPECT_EQ(notice->title(), "SCAN_ERROR");
  EXPECT_FALSE(notice->subtitle().has_value());
  EXPECT_EQ(notice->host(), screenView);

  // At 1.99 seconds the notice is still up. The next 0.01 reaches exactly two seconds and takes it
  // down.
  loop().advance(1.99);
  EXPECT_TRUE(notice->isVisible());
  loop().advance(0.01);
  EXPECT_FALSE(notice->isVisible());
  EXPECT_TRUE(window().notices().empty());
}

TEST_F(UiTest, NoticesGoEachOnItsOwnTimeOrWhenTapped) {
  auto host = std::make_shared<View>();
  auto first = NoticePanel::showPanelInView(host, NoticePanel::Style::Info, "Saved", "to the address book");
  loop().advance(1.0);
  // Shown one second after the first, so the next second ends the first notice's two seconds but
  // only half of this one's.
  auto second = NoticePanel::showPanelInView(host, NoticePanel::Style::Info, "Copied");
  EXPECT_EQ(window().notices().size(), 2u);
  loop().advance(1.0);
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(second->isVisible());
  second->tap();
  EXPECT_TRUE(window().notices().empty());
  loop().runUntilIdle();  // its timer finds it gone already
  EXPECT_TRUE(window().notices().empty());
}

}  // namespace
}  // namespace platform::ui
