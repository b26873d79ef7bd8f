#pragma once

#include "mendaro/shell/OrientationRules.h"
#include "platform/addressbook/NewPersonViewController.h"

namespace mendaro {

// The platform's screen, upright or upside down only.
class CustomABNewPersonViewController : public platform::addressbook::NewPersonViewController {
 public:
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return isPortraitOrUpsideDown(orientation);
  }
};

}  // namespace mendaro
