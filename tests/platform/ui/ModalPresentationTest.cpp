/*
 * Checks modal presentation from a list screen inside a navigation controller shown in the test
 * window. It covers who presents, what the window shows frontmost, which transitions the
 * application records, and when a presented screen is released. A second presentation, or one from
 * outside the window's tree, is expected to be refused. Dismissal takes nested presentations with
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;

// Each test starts with "List" as the root of nav, shown in the window.
class ModalTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    list = screen("List");
    nav = NavigationController::initWithRootViewController(list);
    show(nav);
  }
  std::shared_ptr<ViewController> list;
  std::shared_ptr<NavigationController> nav;
};

TEST_F(ModalTest, APresentedScreenDismissingItselfIsDismissedByItsPresenter) {
  auto browser = screen("Browser");
  auto wrapper = NavigationController::initWithRootViewController(browser);
  nav->presentModalViewController(wrapper, true);
  EXPECT_EQ(nav->modalViewController(), wrapper);
  EXPECT_EQ(wrapper->presentingViewController(), nav);
  EXPECT_EQ(browser->presentingViewController(), nav);  // through its container
  EXPECT_EQ(window().frontmostViewController(), browser);
  loop().runUntilIdle();

  // A dismissal asked for by the presented screen is carried out by its presenter, clearing nav's
  // modal and the wrapper's presenter.
  browser->dismissModalViewControllerAnimated(true);  // the browser's Done button
  EXPECT_EQ(nav->modalViewController(), nullptr);
  EXPECT_EQ(wrapper->presentingViewController(), nullptr);
  EXPECT_EQ(window().frontmostViewController(), list);

  const auto& recorded = application().transitions();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].kind, Transition::Kind::Present);
  EXPECT_EQ(recorded[1].kind, Transition::Kind::Dismiss);
  // Both recorded transitions name nav as container and the wrapper, not the browser, as
  // controller, through weak references that still lock.
  for (const auto& transition : recorded) {
    EXPECT_EQ(transition.container.lock(), nav);
    EXPECT_EQ(transition.controller.lock(), wrapper);
    EXPECT_TRUE(transition.animated);
  }
}

TEST_F(ModalTest, ThePresentationKeepsThePresentedScreenUntilDismissedAndATurnLater) {
  std::weak_ptr<ViewController> watch;
  {
    auto editor = screen("Editor");
    watch = editor;
    // The test's only shared_ptr to the editor ends with this block, so after it only the
    // presentation keeps the editor alive.
    list->presentModalViewController(editor, false);
  }
  loop().runUntilIdle();
  ASSERT_FALSE(watch.expired());
  // The form goes on using itself after asking to be dismissed.
  watch.lock()->dismissModalViewControllerAnimated(false);
  EXPECT_FALSE(watch.expired());
  // The dismissed screen is released only after one more loop turn, so it outlives its own dismiss
  // call.
  loop().runOneTurn();
  EXPECT_TRUE(watch.expired());
}

TEST_F(ModalTest, OnlyOnePresentationAtATimeAndNoneOfAScreenAlreadyInAContainer) {
  auto first = screen("First");
  auto second = screen("Second");
  list->presentModalViewController(first, false);
  // Both later requests are ignored while first is presented, and only one transition is recorded.
  list->presentModalViewController(second, false);
  list->presentModalViewController(nav, false);
  EXPECT_EQ(list->modalViewController(), first);
  EXPECT_EQ(application().transitions().size(), 1u);
  second->presentModalViewController(list, false);  // in a stack already
  EXPECT_EQ(second->modalViewController(), nullptr);
  // Dismissing where nothing is presented does nothing.
  second->dismissModalViewControllerAnimated(false);
  EXPECT_EQ(list->modalViewController(), first);
}

TEST_F(ModalTest, AScreenOutsideTheWindowsTreePresentsNothing) {
  auto details = screen("Details");
  // After the pop, details is outside the window's tree, so its presentation is ignored and
  // records no transition.
  nav->pushViewController(details, false);
  nav->popViewControllerAnimated(false);
  const auto before = application().transitions().size();
  auto editor = screen("Editor");
  details->presentModalViewController(editor, false);
  EXPECT_EQ(details->modalViewController(), nullptr);
  EXPECT_EQ(editor->presentingViewController(), nullptr);
  EXPECT_EQ(application().transitions().size(), before);

  // A screen in the window presents as before.
  auto root = screen("Root");
  window().setRootViewController(root);
  root->presentModalViewController(editor, false);
  EXPECT_EQ(root->modalViewController(), editor);
}

TEST_F(ModalTest, DismissingAPresenterTakesWhatItsScreenPresentsWithIt) {
  auto picker = screen("Picker");
  auto detail = screen("Detail");
  list->presentModalViewController(picker, false);
  picker->presentModalViewController(detail, false);
  EXPECT_EQ(window().frontmostViewController(), detail);
  takeLog();
  // Dismissing from list also removes what picker presented, and the log ends with list appearing
  // again.
  list->dismissModalViewControllerAnimated(false);
  EXPECT_EQ(list->modalViewController(), nullptr);
  EXPECT_EQ(picker->modalViewController(), nullptr);
  EXPECT_EQ(window().frontmostViewController(), list);
  const auto log = takeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "List didAppear 0");
}

TEST_F(ModalTest, AScreenCoveredByAPresentationIsOffScreenForAMemoryWarning) {
  auto picker = screen("Picker");
  list->presentModalViewController(picker, true);
  loop().runUntilIdle();
  takeLog();
  // Covered by picker, list unloads its view on a memory warning while picker keeps its own.
  application().receiveMemoryWarning();
  EXPECT_EQ(takeLog(), std::vector<std::string>{"List viewDidUnload"});
  EXPECT_TRUE(picker->isViewLoaded());

  picker->dismissModalViewControllerAnimated(true);
  // Dismissal reloads list's view before it appears; the did-callbacks wait until the loop
  // advances by the transition duration.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Picker willDisappear 1", "List loadView", "List viewDidLoad",
                                                 "List willAppear 1"}));
  loop().advance(ViewController::kTransitionDuration);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"Picker didDisappear 1", "List didAppear 1"}));
}

}  // namespace
}  // namespace platform::ui
