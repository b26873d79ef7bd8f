/*
 * Tests when view controllers get their appearance callbacks as screens are pushed, popped,
 * switched between tabs and presented modally, and also covers memory warnings, title sharing,
 * parent pointers and turning the device. screen() makes a recording controller whose callbacks go
 * to one log; takeLog() returns that log and empties it. Entries read "<name> <event>", with a
 * trailing 1 or 0 for animated or not. The table-driven tests rebuild the fixture for each case by
 * calling TearDown then SetUp. Animated transitions finish only when the test loop's clock is
 * advanced by the transition duration.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using korvix::testing::RecordingViewController;
using korvix::testing::UiTest;
using Strings = std::vector<std::string>;

// Two tabs, each a navigation stack: A at the root of the first (selected), B of the
// second; C is a spare screen to push, M one to present.
class AppearanceTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    a = screen("A");
    b = screen("B");
    c = screen("C");
    m = screen("M");
    navA = NavigationController::initWithRootViewController(a);
    navB = NavigationController::initWithRootViewController(b);
    tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({navA, navB});
    show(tabs);
  }

 public:  // the table's steps reach the screens through the fixture
  std::shared_ptr<RecordingViewController> a, b, c, m;
  std::shared_ptr<NavigationController> navA, navB;
  std::shared_ptr<TabBarController> tabs;
};

TEST_F(AppearanceTest, TheWindowShowsTheSelectedTabsTopScreenOnly) {
  auto fresh = std::make_shared<TabBarController>();
  auto x = screen("X");
  auto y = screen("Y");
  // The second tab is a bare controller, not a navigation stack.
  fresh->setViewControllers({NavigationController::initWithRootViewController(x), y});
  window().setRootViewController(fresh);
  // Replacing the root swaps A for X at once without animation; Y, on the unselected tab, gets no
  // callbacks.
  EXPECT_EQ(takeLog(), (Strings{"A willDisappear 0", "X loadView", "X viewDidLoad", "X willAppear 0",
                                "A didDisappear 0", "X didAppear 0"}));
  EXPECT_FALSE(y->isViewLoaded());  // a tab not yet shown is not loaded
  EXPECT_EQ(window().frontmostViewController(), x);
}

TEST_F(AppearanceTest, CallbacksComeInThePlatformsOrderForEachChange) {
  struct Case {
    const char* name;
    std::function<void(AppearanceTest&)> arrange;  // done before the log is cleared
    std::function<void(AppearanceTest&)> act;
    Strings atOnce;  // within the call
    Strings later;   // once the transition has completed
  };
  // Each case runs on a freshly built fixture. Animated cases split their callbacks:
  // will-callbacks and loading come within the call, did-callbacks at the end of the transition.
  // Cases without animation put everything in atOnce.
  const std::vector<Case> cases = {
      {"animated push",
       {},
       [](auto& t) { t.navA->pushViewController(t.c, true); },
       {"A willDisappear 1", "C loadView", "C viewDidLoad", "C willAppear 1"},
       {"A didDisappear 1", "C didAppear 1"}},
      {"push without animation",
       {},
       [](auto& t) { t.navA->pushViewController(t.c, false); },
       {"A willDisappear 0", "C loadView", "C viewDidLoad", "C willAppear 0", "A didDisappear 0", "C didAppear 0"},
       {}},
      {"animated pop",
       [](auto& t) { t.navA->pushViewController(t.c, false); },
       [](auto& t) { t.navA->popViewControllerAnimated(true); },
       {"C willDisappear 1", "A willAppear 1"},
       {"C didDisappear 1", "A didAppear 1"}},
      {"pop to root from two up",
       [](auto& t) {
         // C ends in the middle of the stack; popping to root gives C no callbacks, only M and A.
         t.navA->pushViewController(t.c, false);
         t.navA->pushViewController(t.m, false);
       },
       [](auto& t) { t.navA->popToRootViewControllerAnimated(true); },
       {"M willDisappear 1", "A willAppear 1"},
       {"M didDisappear 1", "A didAppear 1"}},
      {"tab switch from code",
       {},
       [](auto& t) { t.tabs->setSelectedIndex(1); },
       {"A willDisappear 0", "B loadView", "B viewDidLoad", "B willAppear 0", "A didDisappear 0", "B didAppear 0"},
       {}},
      {"a person's tab tap",
       {},
       [](auto& t) { t.tabs->tapTab(1); },
       {"A willDisappear 0", "B loadView", "B viewDidLoad", "B willAppear 0", "A didDisappear 0", "B didAppear 0"},
       {}},
      {"animated modal presentation",
       {},
       [](auto& t) { t.a->presentModalViewController(t.m, true); },
       {"A willDisappear 1", "M loadView", "M viewDidLoad", "M willAppear 1"},
       {"A didDisappear 1", "M didAppear 1"}},
      {"animated modal dismissal",
       [](auto& t) { t.a->presentModalViewController(t.m, false); },
       [](auto& t) { t.m->dismissModalViewControllerAnimated(true); },
       {"M willDisappear 1", "A willAppear 1"},
       {"M didDisappear 1", "A didAppear 1"}},
      {"presented from the tab bar controller",
       {},
       [](auto& t) { t.tabs->presentModalViewController(t.m, false); },
       {"A willDisappear 0", "M loadView", "M viewDidLoad", "M willAppear 0", "A didDisappear 0", "M didAppear 0"},
       {}},
      {"push on a tab not on show", {}, [](auto& t) { t.navB->pushViewController(t.c, true); }, {}, {}},
      {"push under a presented screen",
       [](auto& t) { t.a->presentModalViewController(t.m, false); },
       [](auto& t) { t.navA->pushViewController(t.c, true); },
       {},
       {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TearDown();
    SetUp();
    // runUntilIdle finishes any transition the arrange step started, and the takeLog() that
    // follows discards its callbacks.
    if (test.arrange) test.arrange(*this);
    loop().runUntilIdle();
    takeLog();
    test.act(*this);
    EXPECT_EQ(takeLog(), test.atOnce);
    // Advancing to 0.01 short of the duration must not complete the transition; the last 0.01
    // must.
    loop().advance(ViewController::kTransitionDuration - 0.01);
    EXPECT_EQ(takeLog(), Strings{}) << "completed before the transition's time";
    loop().advance(0.01);
    EXPECT_EQ(takeLog(), test.later);
  }
}

TEST_F(AppearanceTest, ANewChangeCompletesTheOneStillRunning) {
  navA->pushViewController(c, true);
  navA->popViewControllerAnimated(true);
  // The pop first completes the running push, giving A's and C's did-callbacks, and only then
  // starts its own will-callbacks, all within the two calls.
  EXPECT_EQ(takeLog(), (Strings{"A willDisappear 1", "C loadView", "C viewDidLoad", "C willAppear 1",
                                "A didDisappear 1", "C didAppear 1", "C willDisappear 1", "A willAppear 1"}));
  loop().runUntilIdle();
  EXPECT_EQ(takeLog(), (Strings{"C didDisappear 1", "A didAppear 1"}));
  EXPECT_EQ(a->appearance(), ViewController::Appearance::Appeared);
  EXPECT_EQ(c->appearance(), ViewController::Appearance::Disappeared);
}

TEST_F(AppearanceTest, AMemoryWarningUnloadsOnlyViewsOffScreenAndTheyReloadOnNextUse) {
  navA->pushViewController(c, false);
  // Switching to the second tab and back loads B, then leaves both B and A (under C) off screen.
  tabs->setSelectedIndex(1);
  tabs->setSelectedIndex(0);
  takeLog();

  application().receiveMemoryWarning();
  // Only loaded views off screen are unloaded; C stays loaded because it is on show, and M was
  // never loaded.
  EXPECT_EQ(takeLog(), (Strings{"A viewDidUnload", "B viewDidUnload"}));  // C is on show
  EXPECT_FALSE(a->isViewLoaded());
  EXPECT_TRUE(c->isViewLoaded());
  EXPECT_FALSE(m->isViewLoaded());  // never loaded, nothing to unload

  // Popping back to A reloads its view before A's willAppear.
  navA->popViewControllerAnimated(false);
  EXPECT_EQ(takeLog(), (Strings{"C willDisappear 0", "A loadView", "A viewDidLoad", "A willAppear 0",
                                "C didDisappear 0", "A didAppear 0"}));
}

TEST_F(UiTest, AViewIsLoadedOnFirstUseOnce) {
  auto a = screen("A");
  EXPECT_FALSE(a->isViewLoaded());
  // Accessing view() loads it on first use; a second call returns the same view and does not load
  // again.
  auto view = a->view();
  EXPECT_EQ(a->view(), view);
  EXPECT_EQ(takeLog(), (Strings{"A loadView", "A viewDidLoad"}));
  // 20 down plus 460 high reaches 480, the height of the hidden keyboard's y in the text field
  // tests.
  EXPECT_EQ(view->frame(), (Rect{{0, 20}, {320, 460}}));
}

TEST_F(UiTest, TheTitleIsAlsoTheBarsAndTheTabsUntilTheySayOtherwise) {
  auto a = screen("A");
  a->setTitle("MORE_TITLE");
  EXPECT_EQ(a->navigationItem().title(), "MORE_TITLE");
  EXPECT_EQ(a->tabBarItem()->title(), "MORE_TITLE");
  // Setting the bar's own title leaves the screen's title as it was.
  a->navigationItem().setTitle("Loading...");
  EXPECT_EQ(a->title(), "MORE_TITLE");
  EXPECT_EQ(a->navigationItem().title(), "Loading...");
}

TEST_F(UiTest, FamilyPointersFollowTheContainersAndLetGo) {
  auto a = screen("A");
  auto nav = NavigationController::initWithRootViewController(a);
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({nav});
  EXPECT_EQ(a->navigationController(), nav);
  EXPECT_EQ(a->tabBarController(), tabs);
  EXPECT_EQ(nav->tabBarController(), tabs);
  // A navigation controller is not its own: a push through it does nothing.
  EXPECT_EQ(nav->navigationController(), nullptr);
  auto b = screen("B");
  // The null navigation controller makes this push a no-op, so the stack still holds only A.
  NavigationController::push(nav->navigationController(), b, false);
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  std::weak_ptr<NavigationController> watch = nav;
  tabs->setViewControllers({});
  nav.reset();
  EXPECT_TRUE(watch.expired());
  // Once the tab controller lets go and the last owner resets nav, the screen's navigation pointer
  // reads null.
  EXPECT_EQ(a->navigationController(), nullptr);  // a weak back pointer, not a dangling one
}

// --- orientation ----------------------------------------------------------------------------

TEST_F(AppearanceTest, TurningTheDeviceAsksTheScreenOnShow) {
  using O = InterfaceOrientation;
  struct Case {
    const char* name;
    std::set<O> frontAllows;
    bool presentFront;  // the front screen presented modally rather than pushed
    O turnTo;
    bool turns;
  };
  const std::vector<Case> cases = {
      {"portrait-only to landscape", {O::Portrait}, false, O::LandscapeLeft, false},
      {"portrait-only upside down", {O::Portrait}, false, O::PortraitUpsideDown, false},
      {"portrait-only back to portrait", {O::Portrait}, false, O::Portrait, true},
      {"upside-down allowed", {O::Portrait, O::PortraitUpsideDown}, false, O::PortraitUpsideDown, true},
      {"all, landscape right", {O::Portrait, O::LandscapeLeft, O::LandscapeRight}, false, O::LandscapeRight, true},
      {"presented screen decides", {O::Portrait, O::LandscapeLeft}, true, O::LandscapeLeft, true},
  };
  // Each case rebuilds the fixture so that orientation and stacks start fresh. The device's
  // orientation is expected to follow turnTo every time, but the interface only turns when the
  // front screen allows it; otherwise it stays Portrait.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TearDown();
    SetUp();
    c->orientations = test.frontAllows;
    // The screens underneath would refuse everything but portrait.
    if (test.presentFront) {
      // Presented over A, C is the front screen and decides, even though A and the tab stack would
      // refuse landscape.
      a->presentModalViewController(c, false);
    } else {
      navA->pushViewController(c, false);
    }
    EXPECT_EQ(Device::currentDevice().setOrientation(test.turnTo), test.turns);
    EXPECT_EQ(Device::currentDevice().orientation(), test.turnTo);
    EXPECT_EQ(application().interfaceOrientation(), test.turns ? test.turnTo : O::Portrait);
  }
}

TEST_F(UiTest, APlainScreenTurnsToPortraitOnly) {
  ViewController plain;
  // A controller with no overrides allows Portrait and is expected to refuse each of the other
  // three.
  EXPECT_TRUE(plain.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
  for (auto other : {InterfaceOrientation::PortraitUpsideDown, InterfaceOrientation::LandscapeLeft,
                     InterfaceOrientation::LandscapeRight}) {
    EXPECT_FALSE(plain.shouldAutorotateToInterfaceOrientation(other));
  }
}

}  // namespace
}  // namespace platform::ui
