/*
 * Keeps the tab screens as child view controllers along with the index of the one on show, and
 * builds the tab bar's items from those children whenever the list is set. Both setViewControllers
 * and select run the appearance calls in the same order, only while on screen: begin for the
 * outgoing screen, begin for the incoming one, then end for each. tapTab adds the delegate call
 * after the selection. Rotation and bar hiding defer to the selected child.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

namespace platform::ui {

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {}

void TabBarController::loadView() {
  setView(std::make_shared<View>(Rect{{0, 0}, {320, 480}}));
  view()->addSubview(tabBar_);
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers) {
  auto from = selectedViewController();
  // Loops over a copy because removeChild changes childViewControllers during the loop.
  for (const auto& controller : std::vector(childViewControllers())) removeChild(controller);
  std::vector<std::shared_ptr<TabBarItem>> items;
  for (const auto& controller : controllers) {
    // Skips null entries, this controller itself, and screens that already have a parent or are
    // presented. A skipped screen gets no tab and no tab item.
    if (!controller || controller.get() == this || controller->parentViewController() ||
        controller->presentingViewController()) {
      continue;
    }
    addChild(controller);
    items.push_back(controller->tabBarItem());
  }
  tabBar_->setItems(std::move(items));
  // With three tabs and index 2 selected, setting two tabs moves the selection to 0, while setting
  // four keeps 2.
  const auto count = childViewControllers().size();
  if (count == 0) {
    selected_.reset();
  } else if (!selected_ || *selected_ >= count) {
    selected_ = 0;
  }
  auto to = selectedViewController();
  // When the same screen stays selected, for instance because it is still first, no appearance
  // calls are made.
  if (from == to || !isOnScreen()) return;
  if (from) from->beginAppearanceTransition(false, false);
  if (to) to->beginAppearanceTransition(true, false);
  if (from) from->endAppearanceTransition();
  if (to) to->endAppearanceTransition();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  return selected_ ? childViewControllers()[*selected_] : nullptr;
}

void TabBarController::select(std::size_t index) {
  // Reselecting the current index returns before anything else, so no transition is completed and
  // no appearance calls are made.
  if (selected_ == index) return;
  completePendingTransition();
  auto from = selectedViewController();
  selected_ = index;
  auto to = selectedViewController();
  if (!isOnScreen()) return;
  if (from) from->beginAppearanceTransition(false, false);
  // `to` is not null here, because every caller passes an index below the child count.
  to->beginAppearanceTransition(true, false);
  if (from) from->endAppearanceTransition();
  to->endAppearanceTransition();
}

void TabBarController::setSelectedIndex(std::size_t index) {
  if (index < childViewControllers().size()) select(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
  const auto& tabs = childViewControllers();
  const auto found = std::find(tabs.begin(), tabs.end(), controller);
  if (found != tabs.end()) select(static_cast<std::size_t>(found - tabs.begin()));
}

bool TabBarController::tapTab(std::size_t index) {
  if (index >= childViewControllers().size()) return false;
  select(index);
  // Held, as the delegate may change the tabs.
  auto controller = selectedViewController();
  // Runs even when select returned early, so tapping the tab already selected still tells the
  // delegate.
  if (auto delegate = this->delegate()) delegate->didSelectViewController(*this, controller);
  return true;
}

bool TabBarController::isTabBarHidden() const {
  // Only a tab whose screen is a NavigationController can hide the bar; any other kind of screen
  // leaves it shown.
  auto navigation = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
  return navigation && navigation->hidesBottomBar();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::visibleChildViewControllers() const {
  if (auto selected = selectedViewController()) return {selected};
  return {};
}

bool TabBarController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
  auto selected = selectedViewController();
  return selected ? selected->shouldAutorotateToInterfaceOrientation(orientation)
                  : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

}  // namespace platform::ui
