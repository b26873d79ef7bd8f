/*
 * Checks the navigation stack in NavigationController: pushes and pops change viewControllers(),
 * and the application records each change as a Transition with its kind, screen, container and
 * animated flag. Every test in the fixture starts from a stack that holds only the root screen
 * "R", already shown. The describe helper turns the recorded transitions into short text lines, so
 * a test can compare a whole sequence in one check. Other tests cover refused calls, how long a
 * popped screen stays alive, what the delegate sees, the back button, the bars, and a tab bar
 * hidden by a pushed screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;
using Stack = std::vector<std::shared_ptr<ViewController>>;

// The recorded changes as "push C 1" lines, naming screens by the test's map.
std::vector<std::string> describe(const std::vector<Transition>& transitions,
                                  const std::vector<std::pair<std::shared_ptr<ViewController>, std::string>>& names) {
  // The lookup casts the kind to int, so this order has to match the order of the kind's
  // enumerators.
  static const char* const kinds[] = {"push", "pop", "present", "dismiss"};
  std::vector<std::string> lines;
  for (const auto& transition : transitions) {
    // A transition whose screen is missing from the map, or is already destroyed so that lock()
    // gives null, prints as "?".
    std::string name = "?";
    for (const auto& [controller, label] : names) {
      // There is no break, so if a screen appears twice in the map the last label wins.
      if (controller == transition.controller.lock()) name = label;
    }
    // Each line reads kind, label, then 1 or 0 for the animated flag; a push made with animated
    // false prints as "push C 0".
    lines.push_back(std::string(kinds[static_cast<int>(transition.kind)]) + " " + name + " " +
                    (transition.animated ? "1" : "0"));
  }
  return lines;
}

// Each test starts with the root alone on the stack, so every expected stack below begins with
// root.
class NavigationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    root = screen("R");
    nav = NavigationController::initWithRootViewController(root);
    show(nav);
  }
  std::shared_ptr<ViewController> root;
  std::shared_ptr<NavigationController> nav;
};

TEST_F(NavigationTest, PushesAndPopsChangeTheStackAndAreRecordedWithTheirAnimatedFlag) {
  auto b = screen("B");
  auto c = screen("C");
  auto d = screen("D");
  nav->pushViewController(b, true);
  nav->pushViewController(c, false);
  nav->pushViewController(d, true);
  EXPECT_EQ(nav->viewControllers(), (Stack{root, b, c, d}));
  EXPECT_EQ(nav->topViewController(), d);

  EXPECT_EQ(nav->popViewControllerAnimated(true), d);
  // Only c is above b once d is gone, so popping to b returns just c.
  EXPECT_EQ(nav->popToViewController(b, false), Stack{c});
  nav->pushViewController(c, true);
  // The removed screens come back bottom first: b, then c.
  EXPECT_EQ(nav->popToRootViewControllerAnimated(true), (Stack{b, c}));
  EXPECT_EQ(nav->viewControllers(), Stack{root});
  // R has no label because it is never pushed. Each pop call adds one line that names the screen
  // that was on top, so popping to the root from C is the single line "pop C 1".
  EXPECT_EQ(
      describe(application().transitions(), {{b, "B"}, {c, "C"}, {d, "D"}}),
      (std::vector<std::string>{"push B 1", "push C 0", "push D 1", "pop D 1", "pop C 0", "push C 1", "pop C 1"}));
  // container names the navigation controller that made the change.
  EXPECT_EQ(application().transitions().back().container.lock(), nav);
}

TEST_F(NavigationTest, WhatCannotBeDoneChangesNothing) {
  auto b = screen("B");
  auto stranger = screen("S");
  nav->pushViewController(b, false);
  // Taken after the one valid push, so none of the refused calls below may add to it.
  const auto recorded = application().transitions().size();

  nav->pushViewController(nullptr, true);
  nav->pushViewController(b, true);  // already on the stack
  // A navigation controller cannot be pushed onto its own stack.
  nav->pushViewController(nav, true);
  EXPECT_TRUE(nav->popToViewController(stranger, true).empty());
  EXPECT_TRUE(nav->popToViewController(b, true).empty());  // already on top
  EXPECT_EQ(nav->viewControllers(), (Stack{root, b}));
  EXPECT_EQ(application().transitions().size(), recorded);

  nav->popViewControllerAnimated(false);
  // The pop above leaves only the root, and the root cannot be popped, so this returns null.
  EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);  // the root stays
  EXPECT_TRUE(nav->popToRootViewControllerAnimated(true).empty());
  EXPECT_EQ(nav->viewControllers(), Stack{root});

  // Through a navigation controller that is none, as a message to nothing.
  NavigationController::push(nullptr, stranger, true);
  // The static helpers take the navigation controller as their first argument and do nothing when
  // it is null, like the push above.
  NavigationController::popToRoot(nullptr, true);
  // The null push did not adopt the screen either.
  EXPECT_EQ(stranger->parentViewController(), nullptr);
}

TEST_F(NavigationTest, APoppedScreenLivesUntilTheNextTurnOrTheEndOfItsAnimation) {
  // Code that runs right after a pop may still use the screen it took off.
  for (const bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "not animated");
    // Only a weak reference is kept, so the test can see when the stack's reference is the last
    // one and is dropped.
    std::weak_ptr<ViewController> watch;
    {
      auto b = screen("B");
      watch = b;
      nav->pushViewController(b, false);
    }
    // Once the block has ended, the stack's copy is the one keeping b alive.
    nav->popViewControllerAnimated(animated);
    EXPECT_FALSE(watch.expired());
    // Right after the pop the screen is still alive but no longer reports a navigation controller.
    EXPECT_EQ(watch.lock()->navigationController(), nullptr);
    // One turn is enough to release a screen popped without animation. An animated pop keeps it
    // until the transition duration has passed.
    loop().runOneTurn();
    if (animated) {
      EXPECT_FALSE(watch.expired());
      loop().advance(ViewController::kTransitionDuration);
    }
    EXPECT_TRUE(watch.expired());
  }
}

TEST_F(NavigationTest, TheDelegateSeesTheNewTopOnTheStackBeforeItShows) {
  struct Delegate : NavigationControllerDelegate {
    std::vector<std::string> seen;
    // Records whether the new screen is already the stack's top and already has its view loaded
    // when the delegate is told it will show.
    void willShowViewController(NavigationController& navigation, const std::shared_ptr<ViewController>& shown,
                                bool animated) override {
      // The screen's view is there, with what it set up in it (a screen's buttons).
      seen.push_back(std::string("will ") + (navigation.topViewController() == shown ? "top " : "not top ") +
                     (shown->isViewLoaded() ? "loaded " : "not loaded ") + (animated ? "1" : "0"));
    }
    void didShowViewController(NavigationController&, const std::shared_ptr<ViewController>&, bool) override {
      seen.push_back("did");
    }
  };
  auto delegate = std::make_shared<Delegate>();
  nav->setDelegate(delegate);
  nav->pushViewController(screen("B"), true);
  EXPECT_EQ(delegate->seen, std::vector<std::string>{"will top loaded 1"});
  // The will call comes during the push itself. The did call comes only once the loop has advanced
  // by the transition duration.
  loop().advance(ViewController::kTransitionDuration);
  EXPECT_EQ(delegate->seen, (std::vector<std::string>{"will top loaded 1", "did"}));
}

TEST_F(NavigationTest, TheBackButtonIsThereAboveTheRootUnlessTheScreenTakesItsPlace) {
  // With only the root on the stack there is nothing to go back to.
  EXPECT_FALSE(nav->tapBackButton());
  auto event = screen("Event");
  nav->pushViewController(event, false);
  // A left bar button item on the top screen takes the back button's place, so tapping back does
  // nothing.
  event->navigationItem().setLeftBarButtonItem(BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Cancel));
  EXPECT_FALSE(nav->tapBackButton());
  event->navigationItem().setLeftBarButtonItem(nullptr);
  // Clearing the left item brings the back button back. Its pop is animated, as the last
  // transition shows.
  EXPECT_TRUE(nav->tapBackButton());
  EXPECT_EQ(nav->viewControllers(), Stack{root});
  EXPECT_TRUE(application().transitions().back().animated);
}

TEST_F(NavigationTest, BarsHideAndShow) {
  EXPECT_FALSE(nav->isNavigationBarHidden());
  nav->setNavigationBarHidden(true, true);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  // Reports the animated flag of the latest setNavigationBarHidden call.
  EXPECT_TRUE(nav->navigationBarChangeAnimated());
  nav->setNavigationBarHidden(false, false);
  EXPECT_FALSE(nav->navigationBarChangeAnimated());

  // The toolbar starts hidden, unlike the navigation bar.
  EXPECT_TRUE(nav->isToolbarHidden());
  auto stop = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::Stop);
  auto space = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::FlexibleSpace);
  nav->toolbar()->setItems({space, stop});
  nav->setToolbarHidden(false);
  EXPECT_FALSE(nav->isToolbarHidden());
  // The items keep the order they were set in, so stop comes after the flexible space.
  EXPECT_EQ(nav->toolbar()->items().back(), stop);
}

TEST_F(UiTest, AScreenPushedWithHiddenBottomBarHidesTheTabBarFromThereUp) {
  auto root = screen("R");
  auto qr = screen("QR");
  auto above = screen("Above");
  // Set before the push. The flag counts for screens pushed above the root.
  qr->setHidesBottomBarWhenPushed(true);
  auto nav = NavigationController::initWithRootViewController(root);
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({nav});
  show(tabs);
  EXPECT_FALSE(tabs->isTabBarHidden());
  nav->pushViewController(qr, false);
  EXPECT_TRUE(tabs->isTabBarHidden());
  nav->pushViewController(above, false);
  // A screen pushed above one that hides the bottom bar keeps it hidden without a flag of its own.
  EXPECT_TRUE(tabs->isTabBarHidden());
  nav->popToRootViewControllerAnimated(false);
  // Back at the root, no pushed screen with the flag is left on the stack.
  EXPECT_FALSE(tabs->isTabBarHidden());
  // The root of a stack is not pushed: its flag does not count.
  root->setHidesBottomBarWhenPushed(true);
  EXPECT_FALSE(tabs->isTabBarHidden());
}

}  // namespace
}  // namespace platform::ui
