#pragma once

#include "mendaro/shell/OrientationRules.h"
#include "platform/ui/TabBarController.h"

namespace mendaro {

// The tab bar, upright or upside down only.
class CustomTabBarController : public platform::ui::TabBarController {
 public:
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return isPortraitOrUpsideDown(orientation);
  }
  // The tab bar keeps nothing of its own to drop when its view goes.
  void viewDidUnload() override {}
};

}  // namespace mendaro
