#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/screen/Element.h"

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
// the bar a system form carries by itself), what its view shows, the toolbars on show and
// the tab bar.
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

  // What the frontmost screen's view shows, front to back in the order the views were
  // added: the one walk of its views, by the faces (faces/Faces.h). Hidden views and what
  // lies in them are left out; fully transparent ones are kept, marked faded.
  const std::vector<Element>& content() const { return content_; }
  // The same walk of the views under `view` (a bar's title view, a view inside a table row).
  static std::vector<Element> elementsIn(const std::shared_ptr<platform::ui::View>& view);
  // What `tap "..."` may name in the content: the buttons and menu items, then the fields.
  // A button inside a toolbar is reached as the toolbar's item, one inside a button or a
  // menu through that.
  std::vector<Target> contentTargets() const;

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
  // The screen as a tab bar controller, or none when it is not one.
  static std::shared_ptr<platform::ui::TabBarController> asTabs(const std::shared_ptr<platform::ui::ViewController>& screen);

  static constexpr const char* kBackLabel = "Back";

 private:
  std::shared_ptr<platform::ui::ViewController> front_;
  std::shared_ptr<platform::ui::NavigationController> navigation_;
  bool hasBar_ = false;
  std::string barTitle_;
  std::vector<BarButton> barButtons_;
  std::vector<Element> content_;
  std::vector<std::shared_ptr<platform::ui::Toolbar>> toolbars_;
  std::shared_ptr<platform::ui::TabBarController> tabs_;
};

}  // namespace korvix::app
