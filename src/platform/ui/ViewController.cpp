/*
 * Keeps each screen's view loading, its place among containers and presenters, and its appearance
 * state, and drives the will/did callbacks of modal presentation and dismissal. A change begins
 * with beginAppearanceTransition on the screen going off and on the one coming on; runTransition
 * then calls endAppearanceTransition on both, either at once or kTransitionDuration later on the
 * main run loop. An animated change is reachable only through the weak pendingTransition_, so
 * completePendingTransition can run it early, and the delayed call then finds it empty.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

// The first presented screen in the visible tree of `controller`, or none.
std::shared_ptr<ViewController> visiblyPresented(const ViewController& controller) {
  // A screen's own presentation wins over anything its visible children present; the children are
  // searched in the order the container lists them.
  if (controller.modalViewController()) return controller.modalViewController();
  for (const auto& child : controller.visibleChildViewControllers()) {
    if (auto found = visiblyPresented(*child)) return found;
  }
  return nullptr;
}

}  // namespace

ViewController::ViewController()
    : navigationItem_(std::make_unique<NavigationItem>()), tabBarItem_(std::make_shared<TabBarItem>()) {}

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    // If an overriding loadView leaves the view unset, a plain view with an empty frame stands in,
    // so viewDidLoad and callers always get a view.
    if (!view_) view_ = std::make_shared<View>();
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) { view_ = std::move(view); }

void ViewController::loadView() {
  // The screen below the status bar.
  setView(std::make_shared<View>(Rect{{0, 20}, {320, 460}}));
}

void ViewController::didReceiveMemoryWarning() {
  // A screen that is appearing or disappearing counts as on screen, so only a fully Disappeared
  // screen loses its view, which leaves its superview before it is let go.
  if (!view_ || isOnScreen()) return;
  view_->removeFromSuperview();
  view_.reset();
  viewDidUnload();
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
  return orientation == InterfaceOrientation::Portrait;
}

void ViewController::setTitle(std::string title) {
  navigationItem_->setTitle(title);
  tabBarItem_->setTitle(title);
  // The title is moved in last, after both items have copied it.
  title_ = std::move(title);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // The walk starts at the parent, so a navigation controller asking for its navigationController
  // gets the one above it, not itself.
  for (auto parent = parent_.lock(); parent; parent = parent->parent_.lock()) {
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parent)) return navigation;
  }
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto parent = parent_.lock(); parent; parent = parent->parent_.lock()) {
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(parent)) return tabs;
  }
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  for (const ViewController* controller = this; controller;) {
    if (auto presenter = controller->presenter_.lock()) return presenter;
    auto parent = controller->parent_.lock();
    controller = parent.get();  // the parent is held by its own owner while we walk
  }
  return nullptr;
}

std::shared_ptr<ViewController> ViewController::fullScreenAncestor() {
  auto controller = shared_from_this();
  while (auto parent = controller->parent_.lock()) controller = parent;
  return controller;
}

std::shared_ptr<ViewController> ViewController::frontmostFullScreenViewController() {
  auto controller = shared_from_this();
  while (auto presented = visiblyPresented(*controller)) controller = presented;
  return controller;
}

std::shared_ptr<ViewController> ViewController::frontmostViewController() {
  auto controller = frontmostFullScreenViewController();
  // Follows the last visible child at each level until it reaches a screen with none.
  for (auto children = controller->visibleChildViewControllers(); !children.empty();
       children = controller->visibleChildViewControllers()) {
    controller = children.back();
  }
  return controller;
}

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
  children_.push_back(child);
  child->parent_ = weak_from_this();
}

void ViewController::removeChild(const std::shared_ptr<ViewController>& child) {
  // The back pointer is cleared only while it still names this container.
  if (child->parent_.lock().get() == this) child->parent_.reset();
  std::erase(children_, child);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  const auto settled = appearing ? Appearance::Appeared : Appearance::Disappeared;
  const auto moving = appearing ? Appearance::Appearing : Appearance::Disappearing;
  // There is nothing to do when the screen is already at, or already heading to, the requested
  // state.
  if (appearance_ == settled || appearance_ == moving) return;
  // Turned back half way: the first change completes before the second begins.
  if (appearance_ != Appearance::Appeared && appearance_ != Appearance::Disappeared) endAppearanceTransition();
  // Callbacks run by that end may already have moved the screen to the requested state.
  if (appearance_ == settled) return;
  // A still-running animated change of this screen finishes first, so its did-callbacks cannot
  // arrive after the new will-callbacks.
  completePendingTransition();
  // The view is loaded (loadView, viewDidLoad) before viewWillAppear.
  if (appearing) view();
  appearance_ = moving;
  appearanceAnimated_ = animated;
  if (appearing) {
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  // The children are recorded so the did-callbacks go to these same ones, even if the visible
  // children change in the meantime.
  transitioningChildren_ = visibleChildViewControllers();
  for (const auto& child : transitioningChildren_) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  // The list is taken out first, so a repeated end finds it empty; when the screen was not moving,
  // the list is simply dropped.
  auto children = std::exchange(transitioningChildren_, {});
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  for (const auto& child : children) child->endAppearanceTransition();
}

void ViewController::completePendingTransition() {
  auto box = pendingTransition_.lock();
  pendingTransition_.reset();
  // No box means nothing animated is pending; an empty function means the delayed call has already
  // run it.
  if (!box || !*box) return;
  // Swapped out for null before it runs, so the delayed run-loop task finds it empty and skips it.
  auto finish = std::exchange(*box, nullptr);
  finish();
}

void ViewController::runTransition(bool animated, std::function<void()> finish,
                                   std::vector<std::shared_ptr<ViewController>> keepAlive) {
  auto& loop = foundation::RunLoop::main();
  if (!animated) {
    if (finish) finish();
    // Even without animation, the captured screens live until this empty task runs on a later turn
    // of the main loop.
    if (!keepAlive.empty()) loop.performOnMainThread([keep = std::move(keepAlive)] {});
    return;
  }
  // Only the run loop's task holds the box strongly, so once that task has run or been dropped,
  // nothing is pending here.
  auto box = std::make_shared<std::function<void()>>(std::move(finish));
  pendingTransition_ = box;
  loop.performAfterDelay(kTransitionDuration, [box, keep = std::move(keepAlive)] {
    if (!*box) return;  // completed early
    auto run = std::exchange(*box, nullptr);
    run();
  });
}

void ViewController::presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
  // Refused when there is no controller, this screen already presents one, it would present
  // itself, or it is already presented or held by a container.
  if (!controller || modal_ || controller.get() == this || controller->presenter_.lock() ||
      controller->parent_.lock()) {
    return;
  }
  // The top of this screen's parent chain, such as the tab bar controller holding this screen's
  // navigation controller, is what the presentation hides.
  auto covered = fullScreenAncestor();
  // A screen outside the window's tree (one popped off its stack, say) has nothing on
  // screen to cover: as on the platform, it presents nothing.
  if (!covered->isOnScreen() && !covered->presenter_.lock()) {
    const auto window = Application::sharedApplication().keyWindow();
    if (!window || window->rootViewController() != covered) return;
  }
  // Both running changes finish first, so the covered screen's state has settled before it is sent
  // off screen.
  completePendingTransition();
  covered->completePendingTransition();
  modal_ = controller;
  controller->presenter_ = weak_from_this();
  // Remembered so that dismissal sends callbacks only if this presentation sent them.
  modalCoveredShown_ = covered->isOnScreen();
  Application::sharedApplication().recordTransition(
      {Transition::Kind::Present, weak_from_this(), controller, animated});
  // When the covered screen is not on screen, neither it nor the presented screen gets any
  // callbacks.
  if (!modalCoveredShown_) return;
  covered->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);
  // The did-callbacks become this presenter's pending transition, so its next change completes
  // them early.
  runTransition(animated,
                [covered, controller] {
                  covered->endAppearanceTransition();
                  controller->endAppearanceTransition();
                },
                {});
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
  if (modal_) {
    dismissPresented(animated);
    return;
  }
  // A screen that presents nothing walks up through itself and its containers; the first one that
  // was presented is dismissed by its presenter.
  for (auto controller = shared_from_this(); controller; controller = controller->parent_.lock()) {
    if (auto presenter = controller->presenter_.lock()) {
      presenter->dismissPresented(animated);
      return;
    }
  }
}

void ViewController::dismissPresented(bool animated) {
  completePendingTransition();
  auto presented = modal_;
  if (!presented) return;
  // What the presented screen presents goes with it, at once.
  if (presented->modal_) presented->dismissPresented(false);
  presented->completePendingTransition();
  // Both links are cut before any callback, so within viewWillDisappear the two screens no longer
  // name each other.
  modal_.reset();
  presented->presenter_.reset();
  Application::sharedApplication().recordTransition({Transition::Kind::Dismiss, weak_from_this(), presented, animated});
  auto covered = fullScreenAncestor();
  if (!modalCoveredShown_) {
    // The presentation sent no callbacks, so the dismissal sends none; the dismissed screen is
    // only kept alive until the transition ends.
    runTransition(animated, {}, {presented});
    return;
  }
  presented->beginAppearanceTransition(false, animated);
  covered->beginAppearanceTransition(true, animated);
  // modal_ no longer holds the dismissed screen, so keepAlive holds it until its did-callback has
  // run.
  runTransition(animated,
                [presented, covered] {
                  presented->endAppearanceTransition();
                  covered->endAppearanceTransition();
                },
                {presented});
}

}  // namespace platform::ui
