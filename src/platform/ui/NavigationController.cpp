/*
 * Keeps a stack of child screens with the top one on show, plus a navigation bar and a toolbar
 * that starts hidden. Every stack change settles any pending transition first. It then edits the
 * children and records a push or pop with the application. Last, it calls `show`, which tells the
 * delegate, runs the appearance callbacks on the old and new tops, and runs the transition.
 * `popTo` serves every pop: it removes the screens above a kept count and passes them on to stay
 * alive through the transition. The static `push` and `popToRoot` do nothing when given no
 * controller.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {

std::shared_ptr<View> makeNavigationBar() { return std::make_shared<View>(Rect{{0, 20}, {320, 44}}, "navigationBar"); }

std::shared_ptr<Toolbar> makeToolbar() {
  auto toolbar = std::make_shared<Toolbar>();
  toolbar->setHidden(true);
  return toolbar;
}

}  // namespace

// The bar and the toolbar exist from the start; the toolbar is hidden.
NavigationController::NavigationController() : navigationBar_(makeNavigationBar()), toolbar_(makeToolbar()) {}

std::shared_ptr<NavigationController> NavigationController::initWithRootViewController(
    const std::shared_ptr<ViewController>& root) {
  auto navigation = std::make_shared<NavigationController>();
  // A null root leaves the stack empty.
  if (root) navigation->setViewControllers({root}, false);
  return navigation;
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                              bool animated) {
  // Settles any transition still pending before the stack is changed.
  completePendingTransition();
  auto from = topViewController();
  auto old = childViewControllers();
  for (const auto& controller : old) removeChild(controller);
  for (const auto& controller : controllers) {
    // Skips null, the controller itself, and screens already held by a container or presented.
    if (!controller || controller.get() == this || controller->parentViewController() ||
        controller->presentingViewController()) {
      continue;
    }
    addChild(controller);
  }
  auto to = topViewController();
  // The same top before and after means no transition and no delegate calls.
  if (from == to) return;
  // The old children are passed on so those taken off stay alive until the transition ends.
  show(from, to, animated, std::move(old));
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  const auto& stack = viewControllers();
  return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (top && top->modalViewController()) return top->modalViewController();
  return top;
}

void NavigationController::show(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                                bool animated, std::vector<std::shared_ptr<ViewController>> keepAlive) {
  // A strong self captured in the completion keeps the controller alive until the transition
  // finishes.
  auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
  // A delegate hears of a screen coming on screen with its view loaded, and the buttons
  // the screen sets up with it, as on the platform.
  if (auto delegate = this->delegate(); delegate && to) {
    // The new top's view is loaded only when on screen, before the delegate hears of it.
    if (isOnScreen()) to->view();
    delegate->willShowViewController(*this, to, animated);
  }
  // Off screen there are no appearance callbacks and no `didShow`; the transition runs unanimated
  // with no completion.
  if (!isOnScreen()) {
    runTransition(false, {}, std::move(keepAlive));
    return;
  }
  if (from) from->beginAppearanceTransition(false, animated);
  if (to) to->beginAppearanceTransition(true, animated);
  runTransition(
      animated,
      [self, from, to, animated] {
        if (from) from->endAppearanceTransition();
        if (to) to->endAppearanceTransition();
        if (auto delegate = self->delegate(); delegate && to) delegate->didShowViewController(*self, to, animated);
      },
      std::move(keepAlive));
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
  if (!controller || controller.get() == this || controller->parentViewController() ||
      controller->presentingViewController()) {
    return;
  }
  completePendingTransition();
  auto from = topViewController();
  addChild(controller);
  // The push is recorded before the delegate and the appearance callbacks run.
  Application::sharedApplication().recordTransition({Transition::Kind::Push, weak_from_this(), controller, animated});
  show(from, controller, animated, {});
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popTo(std::size_t keep, bool animated) {
  completePendingTransition();
  auto& stack = mutableChildren();
  // A keep of 0 would remove the root, and a keep at or above the stack size removes nothing; both
  // answer empty.
  if (keep == 0 || keep >= stack.size()) return {};
  // For example, with [A, B, C, D] and keep 2, the popped list is [C, D] and D is the screen going
  // off.
  std::vector<std::shared_ptr<ViewController>> popped(stack.begin() + static_cast<std::ptrdiff_t>(keep), stack.end());
  auto from = popped.back();
  for (const auto& controller : popped) removeChild(controller);
  Application::sharedApplication().recordTransition({Transition::Kind::Pop, weak_from_this(), from, animated});
  // The popped screens are passed as keep-alive for the transition.
  show(from, topViewController(), animated, popped);
  return popped;
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  // On an empty stack, size() - 1 wraps to the largest size_t, and with one screen it is 0;
  // `popTo` rejects both. With three screens, keep is 2 and one screen is popped.
  auto popped = popTo(viewControllers().size() - 1, animated);
  return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  return popTo(1, animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  const auto& stack = viewControllers();
  const auto found = std::find(stack.begin(), stack.end(), controller);
  if (found == stack.end()) return {};
  // Keeping up to and including the match leaves it on top; if it is already the top, keep equals
  // the size and nothing is popped.
  return popTo(static_cast<std::size_t>(found - stack.begin()) + 1, animated);
}

bool NavigationController::hasBackButton() const {
  // Fewer than two screens means only the root is shown, with nothing to go back to.
  if (viewControllers().size() < 2 || isNavigationBarHidden()) return false;
  auto& item = topViewController()->navigationItem();
  return !item.hidesBackButton() && !item.leftBarButtonItem();
}

bool NavigationController::tapBackButton() {
  if (!hasBackButton()) return false;
  popViewControllerAnimated(true);
  return true;
}

void NavigationController::push(const std::shared_ptr<NavigationController>& navigation,
                                const std::shared_ptr<ViewController>& controller, bool animated) {
  // Does nothing for a null navigation controller.
  if (navigation) navigation->pushViewController(controller, animated);
}

void NavigationController::popToRoot(const std::shared_ptr<NavigationController>& navigation, bool animated) {
  if (navigation) navigation->popToRootViewControllerAnimated(animated);
}

bool NavigationController::isNavigationBarHidden() const { return navigationBar_ && navigationBar_->isHidden(); }

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  // A bar that was dropped is made again before it is shown or hidden.
  if (!navigationBar_) navigationBar_ = makeNavigationBar();
  navigationBar_->setHidden(hidden);
  navigationBarChangeAnimated_ = animated;
}

// No toolbar counts as hidden, while no navigation bar counts as shown.
bool NavigationController::isToolbarHidden() const { return !toolbar_ || toolbar_->isHidden(); }

void NavigationController::setToolbarHidden(bool hidden, bool /*animated*/) {
  if (!toolbar_) toolbar_ = makeToolbar();
  toolbar_->setHidden(hidden);
}

bool NavigationController::hidesBottomBar() const {
  const auto& stack = viewControllers();
  // Starts past the root; on an empty stack it starts at begin, which is also the end. For
  // example, with [root hiding, B not hiding] the answer is false.
  return std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                     [](const auto& controller) { return controller->hidesBottomBarWhenPushed(); });
}

std::vector<std::shared_ptr<ViewController>> NavigationController::visibleChildViewControllers() const {
  // Only the top screen counts as a visible child.
  if (auto top = topViewController()) return {top};
  return {};
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
  auto top = topViewController();
  // With no top screen, the base class answers.
  return top ? top->shouldAutorotateToInterfaceOrientation(orientation)
             : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

}  // namespace platform::ui
