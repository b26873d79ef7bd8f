#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Gesture.h"

namespace korvix::app {

class VisibleScreen;

// A button or a menu item inside the frontmost screen's content, which `tap "Title"`
// reaches after the bars and tabs.
struct ContentButton {
  std::string label;
  bool enabled = true;
  std::function<void()> tap;
};

// The visible buttons and menu items of the frontmost screen, front to back in the order
// they were added.
std::vector<ContentButton> contentButtons(const VisibleScreen& screen);

// A pinch (in to scale 0.5, out to 2.0), a double tap, a long press or one tap on the
// frontmost screen's picture: delivered at the centre of its largest visible picture that a
// recogniser of that gesture watches, else of the first visible view with such a
// recogniser. None when delivered, else why not.
std::optional<std::string> touchPicture(const VisibleScreen& screen, Gesture::Kind kind);

}  // namespace korvix::app
