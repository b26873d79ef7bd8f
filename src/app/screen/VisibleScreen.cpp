/*
 * Builds a VisibleScreen from a window in one pass: it takes the frontmost screen from the root
 * controller, reads its bar title and bar buttons, walks its loaded view once into elements
 * through readView, and gathers the toolbars and the tab bar on show. Each element records the
 * index of the nearest element it lies in and whether it is faded. contentTargets and the toolbar
 * search use those indices through liesWithin to skip anything nested in a toolbar, button or
 * menu. A window without a root controller gives an empty screen with no front, no bar and no
 * content.
 */
#include "app/screen/VisibleScreen.h"

#include "app/screen/faces/Faces.h"
#include "app/screen/faces/LiveScanFace.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace korvix::app {
namespace {

using platform::ui::BarButtonItem;

using Kind = Element::Kind;

// Every shown view under `view`, depth first in the order added; those a face knows become
// elements, each marked with the element it lies in and whether it is faded.
void walk(const std::shared_ptr<platform::ui::View>& view, std::optional<std::size_t> within, bool faded,
          std::vector<Element>& found) {
  // A hidden view returns before its subviews are visited, so everything inside it is left out;
  // once an ancestor has alpha at or below zero, every element below it is marked faded.
  if (!view || view->isHidden()) return;
  faded = faded || view->alpha() <= 0;
  if (auto element = readView(view)) {
    element->within = within;
    element->faded = faded;
    found.push_back(std::move(*element));
    // Later elements point to this one by its index in `found`; views no face reads pass on the
    // enclosing index unchanged. The index stays valid because `found` only grows.
    within = found.size() - 1;
  }
  for (const auto& subview : view->subviews()) walk(subview, within, faded, found);
}

std::string titleOf(platform::ui::ViewController& screen) {
  const auto& item = screen.navigationItem();
  if (const auto title = readView(item.titleView())) {
    // A picture title with empty text falls through to the plain title.
    if (title->kind == Kind::Picture && !title->text.empty()) return "<" + title->text + ">";
    if (title->kind == Kind::Segments) return "{" + title->text + "}";
  }
  // The navigation item's title wins when it is not empty; otherwise the screen's own title is
  // used.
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
      // Spaces read as empty so toolbarLine can skip them; any other system item is read by its
      // system item's name.
      return isSpace(item) ? std::string() : BarButtonItem::name(*item.systemItem());
    case BarButtonItem::Kind::Title:
      return item.title();
    case BarButtonItem::Kind::Image:
      return item.imageName();
    case BarButtonItem::Kind::CustomView:
      if (const auto view = readView(item.customView()); view && view->kind == Kind::Segments) {
        return "{" + view->text + "}";
      }
      // A spinner or another view of its own: its kind is all a text can say of it.
      return item.customView() ? "(" + item.customView()->kind() + ")" : "(view)";
  }
  return {};
}

std::string VisibleScreen::tabLabel(const platform::ui::ViewController& tab) {
  const auto& item = *tab.tabBarItem();
  // An untitled tab falls back to its image name, which may itself be empty.
  return item.title().empty() ? item.imageName() : item.title();
}

std::shared_ptr<platform::ui::TabBarController> VisibleScreen::asTabs(
    const std::shared_ptr<platform::ui::ViewController>& screen) {
  return std::dynamic_pointer_cast<platform::ui::TabBarController>(screen);
}

std::vector<Element> VisibleScreen::elementsIn(const std::shared_ptr<platform::ui::View>& view) {
  std::vector<Element> found;
  walk(view, std::nullopt, false, found);
  return found;
}

std::vector<Target> VisibleScreen::contentTargets() const {
  std::vector<Target> targets;
  for (const auto& element : content_) {
    // Only buttons and menus that lie in no toolbar, button or menu are taken here; the nested
    // ones are reached through the element around them.
    if (element.kind != Kind::Button && element.kind != Kind::Menu) continue;
    if (liesWithin(content_, element, Kind::Toolbar) || liesWithin(content_, element, Kind::Button) ||
        liesWithin(content_, element, Kind::Menu)) {
      continue;
    }
    targets.insert(targets.end(), element.targets.begin(), element.targets.end());
  }
  // A second pass puts every field after every button, whatever order the views were added in.
  for (const auto& element : content_) {
    if (element.kind == Kind::TextField || element.kind == Kind::TextView) {
      targets.insert(targets.end(), element.targets.begin(), element.targets.end());
    }
  }
  return targets;
}

VisibleScreen VisibleScreen::of(const platform::ui::Window& window) {
  VisibleScreen screen;
  const auto& root = window.rootViewController();
  if (!root) return screen;
  screen.front_ = root->frontmostViewController();
  const auto fullScreen = root->frontmostFullScreenViewController();
  auto& front = *screen.front_;

  screen.navigation_ = front.navigationController();
  // A screen off any stack carries its own bar, as the system's forms do.
  screen.hasBar_ = !screen.navigation_ || !screen.navigation_->isNavigationBarHidden();
  screen.barTitle_ = titleOf(front);
  if (screen.hasBar_) {
    auto& item = front.navigationItem();
    if (const auto& left = item.leftBarButtonItem()) {
      // liveScanBarLabel may supply its own label for the left item; otherwise the plain label is
      // used. The third field marks the button as left.
      screen.barButtons_.push_back({left, liveScanBarLabel(front, *left).value_or(label(*left)), true});
    } else if (screen.navigation_ && screen.navigation_->hasBackButton()) {
      // The back button appears only when there is no left item; its null item is what barLine
      // prints as "[< Back]".
      screen.barButtons_.push_back({nullptr, kBackLabel, true});
    }
    if (const auto& right = item.rightBarButtonItem()) screen.barButtons_.push_back({right, label(*right)});
  }
  if (screen.navigation_ && !screen.navigation_->isToolbarHidden()) {
    // The stack's toolbar is added first; the toolbars found inside the view are inserted in front
    // of it below.
    screen.toolbars_.push_back(screen.navigation_->toolbar());
  }

  // An unloaded view leaves content_ empty, so neither the rendering nor the gestures see any
  // elements.
  if (front.isViewLoaded()) screen.content_ = elementsIn(front.view());
  // Toolbars inside the screen's own view come first: they sit above the stack's.
  std::vector<std::shared_ptr<platform::ui::Toolbar>> inside;
  for (const auto& element : screen.content_) {
    // Only outermost toolbars are kept; one inside another is shown as part of it.
    if (element.kind == Kind::Toolbar && !liesWithin(screen.content_, element, Kind::Toolbar)) {
      inside.push_back(std::static_pointer_cast<platform::ui::Toolbar>(element.view));
    }
  }
  screen.toolbars_.insert(screen.toolbars_.begin(), inside.begin(), inside.end());

  // The tab bar comes from the frontmost full-screen controller, not from front_, and only while
  // it has at least one tab and its bar is not hidden.
  if (auto tabs = asTabs(fullScreen);
      tabs && !tabs->viewControllers().empty() && !tabs->isTabBarHidden()) {
    screen.tabs_ = std::move(tabs);
  }
  return screen;
}

}  // namespace korvix::app
