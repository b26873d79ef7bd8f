#pragma once

#include "mendaro/shell/OrientationRules.h"
#include "platform/addressbook/PersonViewController.h"

namespace mendaro {

// The platform's screen, upright or upside down only.
class CustomABPersonViewController : public platform::addressbook::PersonViewController {
 public:
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return isPortraitOrUpsideDown(orientation);
  }
};

}  // namespace mendaro
