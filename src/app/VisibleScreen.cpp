/*
 * Builds a VisibleScreen from a window in one pass: the frontmost screen, the stack it is on, the
 * bar title and buttons, the toolbars on show, and a visible tab bar. On a stack, buttons are read
 * only while the navigation bar shows. A screen off any stack is given a bar of its own. Toolbars
 * found inside the screen's view are put before the stack's own toolbar.
 */
#include "app/VisibleScreen.h"

#include "app/LiveScanScreen.h"
#include "app/TableRendering.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

using platform::ui::BarButtonItem;

// Only hidden views stop the walk, and alpha is not checked. A toolbar's own subviews are not
// searched.
void collectToolbars(const std::shared_ptr<platform::ui::View>& view,
                     std::vector<std::shared_ptr<platform::ui::Toolbar>>& found) {
  if (!view || view->isHidden()) return;
  if (auto toolbar = std::dynamic_pointer_cast<platform::ui::Toolbar>(view)) {
    found.push_back(std::move(toolbar));
    return;
  }
  for (const auto& subview : view->subviews()) collectToolbars(subview, found);
}

// An image title view reads "<name>" and a segmented control reads "{…}". Otherwise the navigation
// item's title is used, falling back to the screen's own title when it is empty.
std::string titleOf(platform::ui::ViewController& screen) {
  const auto& item = screen.navigationItem();
  if (const auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(item.titleView())) {
    if (!image->imageName().empty()) return "<" + image->imageName() + ">";
  }
  if (const auto segments = std::dynamic_pointer_cast<platform::ui::SegmentedControl>(item.titleView())) {
    return "{" + segmentsText(*segments) + "}";
  }
  return item.title().empty() ? screen.title() : item.title();
}

}  // namespace

bool VisibleScreen::isSpace(const BarButtonItem& item) {
  return item.kind() == BarButtonItem::Kind::System && (item.systemItem() == BarButtonItem::SystemItem::FlexibleSpace ||
                                                        item.systemItem() == BarButtonItem::SystemItem::FixedSpace);
}

std::string VisibleScreen::label(const BarButtonItem& item) {
  switch (item.kind()) {
    case BarButtonItem::Kind::System:
      // Spaces give an empty label; other system items give their system name.
      return isSpace(item) ? std::string() : BarButtonItem::name(*item.systemItem());
    case BarButtonItem::Kind::Title:
      return item.title();
    case BarButtonItem::Kind::Image:
      return item.imageName();
    case BarButtonItem::Kind::CustomView:
      if (const auto segments = std::dynamic_pointer_cast<platform::ui::SegmentedControl>(item.customView())) {
        return "{" + segmentsText(*segments) + "}";
      }
      // A spinner or another view of its own: its kind is all a text can say of it.
      return item.customView() ? "(" + item.customView()->kind() + ")" : "(view)";
  }
  // Reached only for a kind outside the cases above.
  return {};
}

std::string VisibleScreen::tabLabel(const platform::ui::ViewController& tab) {
  const auto& item = *tab.tabBarItem();
  // Falls back to the tab's picture name when it has no title.
  return item.title().empty() ? item.imageName() : item.title();
}

VisibleScreen VisibleScreen::of(const platform::ui::Window& window) {
  VisibleScreen screen;
  const auto& root = window.rootViewController();
  // A window without a root screen gives a snapshot whose front() is none and which has no bar,
  // buttons or toolbars.
  if (!root) return screen;
  screen.front_ = root->frontmostViewController();
  const auto fullScreen = root->frontmostFullScreenViewController();
  auto& front = *screen.front_;

  screen.navigation_ = front.navigationController();
  if (screen.navigation_) {
    // The title is worked out even while the bar is hidden, but buttons are not collected then.
    screen.hasBar_ = !screen.navigation_->isNavigationBarHidden();
    screen.barTitle_ = titleOf(front);
    if (screen.hasBar_) {
      auto& item = front.navigationItem();
      if (item.leftBarButtonItem()) {
        const auto& left = *item.leftBarButtonItem();
        // The left item's label may be replaced by liveScanBarLabel's answer for this screen.
        // Otherwise label() supplies it.
        screen.barButtons_.push_back({item.leftBarButtonItem(), liveScanBarLabel(front, left).value_or(label(left)), true});
      } else if (screen.navigation_->hasBackButton()) {
        // A back button is listed only when no left item takes its place; it carries no item, so
        // taps have to treat it apart.
        screen.barButtons_.push_back({nullptr, kBackLabel, true});
      }
      if (item.rightBarButtonItem()) {
        screen.barButtons_.push_back({item.rightBarButtonItem(), label(*item.rightBarButtonItem())});
      }
    }
    if (!screen.navigation_->isToolbarHidden()) screen.toolbars_.push_back(screen.navigation_->toolbar());
  } else {
    // A screen off any stack carries its own bar, as the system's forms do.
    screen.hasBar_ = true;
    screen.barTitle_ = titleOf(front);
    auto& item = front.navigationItem();
    if (item.leftBarButtonItem()) {
      screen.barButtons_.push_back({item.leftBarButtonItem(), label(*item.leftBarButtonItem()), true});
    }
    if (item.rightBarButtonItem()) {
      screen.barButtons_.push_back({item.rightBarButtonItem(), label(*item.rightBarButtonItem())});
    }
  }

  // Toolbars inside the screen's own view come first: they sit above the stack's.
  std::vector<std::shared_ptr<platform::ui::Toolbar>> inside;
  if (front.isViewLoaded()) collectToolbars(front.view(), inside);
  // The screen's inner toolbars go in front of the stack's toolbar, which was pushed first.
  screen.toolbars_.insert(screen.toolbars_.begin(), inside.begin(), inside.end());

  // The tab bar comes only from the frontmost full-screen controller, and only when it has tabs
  // and its bar is not hidden.
  if (auto tabs = std::dynamic_pointer_cast<platform::ui::TabBarController>(fullScreen);
      tabs && !tabs->viewControllers().empty() && !tabs->isTabBarHidden()) {
    screen.tabs_ = std::move(tabs);
  }
  return screen;
}

}  // namespace korvix::app
