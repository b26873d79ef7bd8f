// Start-up through the platform, as the korvix command launches the application, and the
// reaction to a person's choice of a tab.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/MainInterface.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/shell/BrowserTypes.h"
#include "mendaro/shell/SharingConfigurator.h"
#include "mendaro/shell/UserAgentOverride.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

namespace mendaro {
namespace {

using platform::services::SharingConfiguration;
using platform::ui::NavigationController;

// The application is launched only when a test calls launch, so a test can save defaults or check
// the data folder before start-up.
class StartUpTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The shared sharing configuration is cleared before launch, so the check that launch installs
    // a SharingConfigurator sees only what this launch did.
    SharingConfiguration::setSharedConfiguration(nullptr);
  }
  void TearDown() override {
    delegate.reset();
    UiTest::TearDown();
    // It is cleared again after teardown, so the next test does not start with this test's
    // configuration.
    SharingConfiguration::setSharedConfiguration(nullptr);
  }

  // A failed ASSERT inside this helper returns only from launch, not from the test that called it.
  void launch() {
    delegate = MainInterface::load();
    application().setDelegate(delegate);
    ASSERT_TRUE(application().launch());
    tabs = delegate->tabBarController();
    ASSERT_TRUE(tabs);
  }

  // The int tab is cast for at(), which throws if the index is past the tab count; the result is
  // null when the tab holds no navigation controller.
  std::shared_ptr<NavigationController> stack(int tab) const {
    return std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers().at(static_cast<std::size_t>(tab)));
  }
  // Tab titles in the tab bar's order, so they can be compared with the expected order of the five
  // tabs.
  std::vector<std::string> titles() const {
    std::vector<std::string> texts;
    for (const auto& item : tabs->tabBar()->items()) texts.push_back(item->title());
    return texts;
  }
  double arrowX() const { return delegate->indicatorImage()->frame().origin.x; }

  // A temporary data folder for the test, given a callback that resets the shared database
  // connection.
  korvix::testing::TemporaryDataFolder folder{[] { DBConnection::resetSharedDatabase(); }};
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<platform::ui::TabBarController> tabs;
};

TEST_F(StartUpTest, ShowsTheScanTabWithTheArrowOverItAndEveryTabTitled) {
  // The database file must not exist before launch; the check further down then shows that launch
  // created it.
  ASSERT_FALSE(std::filesystem::exists(folder.path() / DBConnection::kDatabaseName));
  launch();

  EXPECT_EQ(application().keyWindow(), delegate->window());
  EXPECT_TRUE(delegate->window()->isVisible());
  EXPECT_EQ(delegate->window()->rootViewController(), tabs);
  EXPECT_EQ(tabs->selectedIndex(), std::optional<std::size_t>(AppDelegate::kScanTab));
  EXPECT_EQ(titles(), (std::vector<std::string>{"Profile", "Contacts", "Scan", "History", "More"}));
  // Every one of the five tabs holds a navigation controller; only the contacts tab starts with
  // two screens on its stack.
  for (int tab = 0; tab < 5; ++tab) {
    ASSERT_TRUE(stack(tab)) << tab;
    // The contacts tab opens on its list of contacts, over the groups.
    EXPECT_EQ(stack(tab)->viewControllers().size(), tab == AppDelegate::kContactsTab ? 2u : 1u) << tab;
  }

  // The arrow (20 points wide) stands over the middle of five tabs, above the bar.
  const auto& arrow = delegate->indicatorImage();
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->imageName(), "arrow.png");
  EXPECT_EQ(arrow->superview(), tabs->tabBar());
  // x 150 is the middle entry of the per-tab positions 22 to 278; the negative y puts the arrow
  // above the tab bar.
  EXPECT_EQ(arrow->frame().origin, (platform::ui::Point{150, -6}));
  // The arrow animates right after launch and stops once kArrowAnimationDuration has passed.
  EXPECT_TRUE(delegate->isArrowAnimating());
  loop().advance(AppDelegate::kArrowAnimationDuration);
  EXPECT_FALSE(delegate->isArrowAnimating());

  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / DBConnection::kDatabaseName));
  EXPECT_TRUE(UserAgentOverride::isInstalled());
  // The cast to const SharingConfigurator is non-null only when launch installed a configuration
  // of that type.
  EXPECT_TRUE(std::dynamic_pointer_cast<const SharingConfigurator>(SharingConfiguration::sharedConfiguration()));
  EXPECT_EQ(tabs->delegate(), delegate);
}

TEST_F(StartUpTest, TheTabsAreTitledBeforeTheWindowShowsThemSoOnlyTheScanTabAppears) {
  launch();
  for (int tab = 0; tab < 5; ++tab) {
    const auto root = stack(tab)->viewControllers().front();
    // Only the scan tab's first screen is loaded and on screen; the other tabs' screens load only
    // when they are shown.
    EXPECT_EQ(root->isOnScreen(), tab == AppDelegate::kScanTab) << tab;
    EXPECT_EQ(root->isViewLoaded(), tab == AppDelegate::kScanTab) << tab;
  }
}

TEST_F(StartUpTest, LoadsTheSavedBrowserSettings) {
  struct Case {
    const char* name;
    std::optional<int> index;
    std::optional<std::string> agent;
  };
  // With nothing saved, the index reads as 0 and the user agent as empty; a saved index of 3 and
  // its agent read back unchanged.
  const Case cases[] = {
      {"nothing saved", std::nullopt, std::nullopt},
      {"Docomo saved", 3, BrowserTypes::userAgent(3)},
  };
  for (const auto& c : cases) {
    // Each case gets its own data folder, so the defaults saved in one case cannot reach the next.
    const korvix::testing::TemporaryDataFolder data([] { DBConnection::resetSharedDatabase(); });
    const auto defaults = platform::foundation::UserDefaults::standard();
    if (c.index) defaults->setInteger(*c.index, AppDelegate::kBrowserTypeIndexKey);
    if (c.agent) defaults->setString(*c.agent, AppDelegate::kBrowserUserAgentKey);
    launch();
    EXPECT_EQ(delegate->browserTypeIndex(), c.index.value_or(0)) << c.name;
    EXPECT_EQ(delegate->browserUserAgent(), c.agent) << c.name;
    // The base fixture is torn down and set up again, so each case launches a fresh application;
    // the fixture's own TearDown then runs once more after the last case.
    UiTest::TearDown();
    UiTest::SetUp();
  }
}

TEST_F(StartUpTest, ChoosingTheScanTabGoesBackToItsFirstScreenAtOnce) {
  launch();
  const auto scan = stack(AppDelegate::kScanTab);
  const auto root = scan->viewControllers().front();
  scan->pushViewController(std::make_shared<platform::ui::ViewController>(), true);
  // The animated push must finish before the stack is counted.
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  ASSERT_EQ(scan->viewControllers().size(), 2u);

  // Chosen again while on show, and after another tab.
  ASSERT_TRUE(tabs->tapTab(AppDelegate::kScanTab));
  EXPECT_EQ(scan->viewControllers().size(), 1u);
  ASSERT_FALSE(application().transitions().empty());
  // The pop to the first screen is not animated.
  EXPECT_FALSE(application().transitions().back().animated);
  EXPECT_EQ(scan->topViewController(), root);

  scan->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  // Choosing another tab leaves the scan stack with two screens; only choosing the scan tab again
  // pops it.
  ASSERT_TRUE(tabs->tapTab(AppDelegate::kProfileTab));
  EXPECT_EQ(scan->viewControllers().size(), 2u) << "only the scan tab's own choice pops";
  ASSERT_TRUE(tabs->tapTab(AppDelegate::kScanTab));
  EXPECT_EQ(scan->viewControllers().size(), 1u);
  EXPECT_TRUE(root->isOnScreen());
}

TEST_F(StartUpTest, OtherTabsKeepTheirStackAndTheArrowFollowsEveryChoice) {
  launch();
  const auto history = stack(AppDelegate::kHistoryTab);
  history->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
  // Expected arrow x for each tab index, 64 points apart.
  const double expected[] = {22, 86, 150, 214, 278};
  // The order includes the history tab twice and ends on the scan tab, checking that every tap
  // moves the arrow.
  for (const int tab : {3, 0, 4, 1, 3, 2}) {
    ASSERT_TRUE(tabs->tapTab(static_cast<std::size_t>(tab)));
    EXPECT_EQ(arrowX(), expected[tab]) << tab;
    EXPECT_TRUE(delegate->isArrowAnimating()) << tab;
    // Each animation finishes before the next tap, so isArrowAnimating shows the new tap's
    // animation.
    loop().advance(AppDelegate::kArrowAnimationDuration);
  }
  // Choosing the history tab twice kept its pushed screen.
  EXPECT_EQ(history->viewControllers().size(), 2u);
}

}  // namespace
}  // namespace mendaro
