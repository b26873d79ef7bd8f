#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "UiTestSupport.h"
#include "history/HistoryTestSupport.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/MainInterface.h"
#include "platform/foundation/Log.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace mendaro::testing {

// The whole application started as a person starts it: the main interface loaded into a
// fresh data folder, launched, with its five tabs. Screens that live on a tab are tested
// through it, as they are reached.
class LaunchedAppTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    delegate = MainInterface::load();
    application().setDelegate(delegate);
    ASSERT_TRUE(application().launch());
    tabs = delegate->tabBarController();
    ASSERT_TRUE(tabs);
    history = navigation(AppDelegate::kHistoryTab);
    ASSERT_TRUE(history);
  }
  void TearDown() override {
    history.reset();
    tabs.reset();
    delegate.reset();
    UiTest::TearDown();
    platform::services::SharingConfiguration::setSharedConfiguration(nullptr);
  }

  // The navigation controller of a tab, or null when the tab holds something else.
  std::shared_ptr<platform::ui::NavigationController> navigation(std::size_t tab) const {
    return std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->viewControllers().at(tab));
  }
  // A person's tap on a tab, and the turn that follows it.
  void showTab(std::size_t tab) {
    ASSERT_TRUE(tabs->tapTab(tab));
    loop().runUntilIdle();
  }
  std::optional<std::size_t> selectedTab() const { return tabs->selectedIndex(); }

  HistoryFolder folder;
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<platform::ui::TabBarController> tabs;
  std::shared_ptr<platform::ui::NavigationController> history;
};

// The application launched and showing the More tab, whose screen presents the creation
// screens as a person opens them there.
class MoreTabTest : public LaunchedAppTest {
 protected:
  void SetUp() override {
    LaunchedAppTest::SetUp();
    showTab(AppDelegate::kMoreTab);
    moreScreen = navigation(AppDelegate::kMoreTab)->topViewController();
    ASSERT_TRUE(moreScreen);
  }
  void TearDown() override {
    moreScreen.reset();
    LaunchedAppTest::TearDown();
  }

  // Presents `screen` from the More tab's screen, which keeps no other reference to it,
  // and lets the presentation finish.
  void presentFromMoreTab(const std::shared_ptr<platform::ui::ViewController>& screen) {
    moreScreen->presentModalViewController(screen, true);
    loop().advance(platform::ui::ViewController::kTransitionDuration);
  }

  // A form whose text was not stored: exactly one line of `log` names the form `who`, no
  // entry opens (the More tab stays selected, the history tab on its list), and the
  // person is told so over the screen in front; the notice is then tapped away.
  void expectNoEntryOpened(const platform::foundation::Log::Capture& log, std::string_view who) const {
    std::size_t ours = 0;
    for (const auto& line : log.lines()) ours += line.find(who) != std::string::npos;
    EXPECT_EQ(ours, 1U) << who;
    EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab)) << "no entry to open";
    EXPECT_EQ(history->viewControllers().size(), 1U);

    const auto window = application().keyWindow();
    ASSERT_TRUE(window);
    ASSERT_FALSE(window->notices().empty()) << who << ": nobody was told";
    const auto notice = window->notices().back();
    EXPECT_EQ(notice->title(), "Not saved to the history");
    EXPECT_EQ(notice->style(), platform::ui::NoticePanel::Style::Error);
    const auto front = window->frontmostViewController();
    ASSERT_TRUE(front && notice->host());
    EXPECT_TRUE(front->view()->isDescendantOfView(*notice->host())) << who << ": told over a screen not in front";
    notice->tap();
  }

  std::shared_ptr<platform::ui::ViewController> moreScreen;
};

}  // namespace mendaro::testing
