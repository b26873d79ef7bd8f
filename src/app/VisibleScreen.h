#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class BarButtonItem;
class NavigationController;
class TabBarController;
class Toolbar;
class View;
class ViewController;
class Window;
}  // namespace platform::ui

namespace korvix::app {

// What of a window a person can see and touch right now, worked out once so that the
// rendering and the gestures always agree: the frontmost screen, its navigation bar (or
// the bar a system form carries by itself), the toolbars on show and the tab bar.
class VisibleScreen {
 public:
  // A navigation-bar button: the back button has no item of its own.
  struct BarButton {
    std::shared_ptr<platform::ui::BarButtonItem> item;  // none for the back button
    std::string label;
    bool left = false;
  };

  static VisibleScreen of(const platform::ui::Window& window);

  // None while the window has no root screen.
  const std::shared_ptr<platform::ui::ViewController>& front() const { return front_; }
  // The stack the frontmost screen is on, or none.
  const std::shared_ptr<platform::ui::NavigationController>& navigation() const { return navigation_; }

  bool hasBar() const { return hasBar_; }
  const std::string& barTitle() const { return barTitle_; }
  // Left to right; empty while the bar is hidden.
  const std::vector<BarButton>& barButtons() const { return barButtons_; }

  // Toolbars on show: those inside the frontmost screen's view, then the stack's own.
  const std::vector<std::shared_ptr<platform::ui::Toolbar>>& toolbars() const { return toolbars_; }
  // The tab bar controller whose bar is on show, or none.
  const std::shared_ptr<platform::ui::TabBarController>& tabs() const { return tabs_; }

  // A bar item as a person reads it: the system button's name, its title, or its picture's
  // resource name; none for spaces, which show nothing.
  static std::string label(const platform::ui::BarButtonItem& item);
  static bool isSpace(const platform::ui::BarButtonItem& item);
  // A tab as a person reads it: its title, else its picture's name.
  static std::string tabLabel(const platform::ui::ViewController& tab);

  static constexpr const char* kBackLabel = "Back";

 private:
  std::shared_ptr<platform::ui::ViewController> front_;
  std::shared_ptr<platform::ui::NavigationController> navigation_;
  bool hasBar_ = false;
  std::string barTitle_;
  std::vector<BarButton> barButtons_;
  std::vector<std::shared_ptr<platform::ui::Toolbar>> toolbars_;
  std::shared_ptr<platform::ui::TabBarController> tabs_;
};

}  // namespace korvix::app
