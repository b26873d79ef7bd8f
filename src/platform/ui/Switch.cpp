#include "platform/ui/Switch.h"

namespace platform::ui {

Switch::Switch(Rect frame) : View(Rect{frame.origin, kSize}, "switch") {}

void Switch::setOn(bool on, bool /*animated*/) { on_ = on; }

bool Switch::toggle() {
  if (!enabled_ || isHidden()) return false;
  on_ = !on_;
  // A copy, so that an action that replaces the switch's action still finishes running.
  if (const auto action = action_) action(*this);
  return true;
}

}  // namespace platform::ui
