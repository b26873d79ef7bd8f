/*
 * Checks TabBarController with five titled tabs, its delegate, and the appearance calls its
 * screens get. The fixture makes one screen per title, hands them to the controller together with
 * a RecordingTabDelegate, and shows it. takeLog() returns the screens' lifecycle lines gathered so
 * far, so tests call it once to clear what set-up produced. The delegate writes the selected index
 * and the chosen screen's title, which shows whether it was told and about which tab.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;

struct RecordingTabDelegate : TabBarControllerDelegate {
  std::vector<std::string> selections;  // "index title"
  void didSelectViewController(TabBarController& tabs, const std::shared_ptr<ViewController>& controller) override {
    // Dereferences selectedIndex(), so it needs the controller to have a selection whenever it
    // sends this.
    selections.push_back(std::to_string(*tabs.selectedIndex()) + " " + controller->title());
  }
};

class TabsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    for (const char* title : {"Scan", "History", "Create", "Contacts", "More"}) {
      auto tab = screen(title);
      // Sets the title that the delegate's record and the tab bar items read.
      tab->setTitle(title);
      controllers.push_back(tab);
    }
    tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers(controllers);
    tabs->setDelegate(delegate);
    show(tabs);
  }
  std::vector<std::shared_ptr<ViewController>> controllers;
  std::shared_ptr<TabBarController> tabs;
  std::shared_ptr<RecordingTabDelegate> delegate = std::make_shared<RecordingTabDelegate>();
};

TEST_F(TabsTest, SelectingFromCodeDoesNotTellTheDelegateButATapDoesAlsoOnTheSelectedTab) {
  // Once tabs are set, the first one is selected.
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  tabs->setSelectedIndex(3);
  EXPECT_EQ(tabs->selectedViewController(), controllers[3]);
  EXPECT_TRUE(delegate->selections.empty());
  // Clears the log so that only the taps below are compared.
  takeLog();

  EXPECT_TRUE(tabs->tapTab(2));
  EXPECT_TRUE(tabs->tapTab(2));  // re-tap: no switch, still told
  // One switch from Contacts to Create, all unanimated. Create loads its view before it appears,
  // Contacts' willDisappear comes first, and its didDisappear falls between Create's willAppear
  // and didAppear. The second tap adds no lines.
  EXPECT_EQ(takeLog(),
            (std::vector<std::string>{"Contacts willDisappear 0", "Create loadView", "Create viewDidLoad",
                                      "Create willAppear 0", "Contacts didDisappear 0", "Create didAppear 0"}));
  // Both taps reach the delegate.
  EXPECT_EQ(delegate->selections, (std::vector<std::string>{"2 Create", "2 Create"}));
}

TEST_F(TabsTest, OutOfRangeSelectionsChangeNothing) {
  // Index 5 is one past the five tabs.
  tabs->setSelectedIndex(5);
  EXPECT_FALSE(tabs->tapTab(5));
  // A screen that is not one of the tabs cannot be selected.
  tabs->setSelectedViewController(screen("stranger"));
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  EXPECT_TRUE(delegate->selections.empty());
  // No appearance calls were made either.
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(TabsTest, TheTabBarShowsEachTabsTitleAndTakesAnAddedView) {
  auto bar = tabs->tabBar();
  ASSERT_EQ(bar->items().size(), 5u);
  controllers[4]->tabBarItem()->setTitle("More");  // fixed after the tabs were made
  std::vector<std::string> titles;
  for (const auto& item : bar->items()) titles.push_back(item->title());
  EXPECT_EQ(titles, (std::vector<std::string>{"Scan", "History", "Create", "Contacts", "More"}));
  // The bar is 320 points wide and sits in the controller's own view.
  EXPECT_EQ(bar->frame().size.width, 320);
  EXPECT_EQ(bar->superview(), tabs->view());

  // The application lays a picture over one tab and takes it off again.
  auto arrow = std::make_shared<View>(Rect{{0, 0}, {20, 10}}, "image");
  bar->addSubview(arrow);
  EXPECT_EQ(arrow->superview(), bar);
  arrow->removeFromSuperview();
  EXPECT_EQ(arrow->superview(), nullptr);
  // The arrow was the bar's only subview, so none are left once it is removed.
  EXPECT_TRUE(bar->subviews().empty());
}

TEST_F(UiTest, ATabBarWithoutTabsHasNoSelection) {
  auto tabs = std::make_shared<TabBarController>();
  show(tabs);
  // With no tabs there is no selected index and no selected screen, and no tab can be tapped.
  EXPECT_FALSE(tabs->selectedIndex().has_value());
  EXPECT_EQ(tabs->selectedViewController(), nullptr);
  EXPECT_TRUE(tabs->tabBar()->items().empty());
  EXPECT_FALSE(tabs->tapTab(0));
}

TEST_F(TabsTest, ATabSwitchReachesTheTopScreenInsideANavigationStack) {
  auto top = screen("Result");
  auto nav = NavigationController::initWithRootViewController(screen("List"));
  nav->pushViewController(top, false);
  // Replacing the tabs keeps the first tab, Scan, selected.
  tabs->setViewControllers({controllers[0], nav});
  takeLog();
  tabs->tapTab(1);
  tabs->tapTab(0);
  // The screen that appears is the stack's top, Result, and never its root List. Result loads its
  // view only on its first showing, and switching back gives Scan no load lines.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Scan willDisappear 0", "Result loadView", "Result viewDidLoad",
                                                 "Result willAppear 0", "Scan didDisappear 0", "Result didAppear 0",
                                                 "Result willDisappear 0", "Scan willAppear 0", "Result didDisappear 0",
                                                 "Scan didAppear 0"}));
}

}  // namespace
}  // namespace platform::ui
