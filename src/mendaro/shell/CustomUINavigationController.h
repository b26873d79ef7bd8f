#pragma once

#include "platform/ui/NavigationController.h"

namespace mendaro {

// A navigation controller that turns with the device whichever way it is held.
class CustomUINavigationController : public platform::ui::NavigationController {
 public:
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation) override { return true; }
};

}  // namespace mendaro
