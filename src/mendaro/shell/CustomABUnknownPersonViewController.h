#pragma once

#include "mendaro/shell/OrientationRules.h"
#include "platform/addressbook/UnknownPersonViewController.h"

namespace mendaro {

// The platform's screen, upright or upside down only.
class CustomABUnknownPersonViewController : public platform::addressbook::UnknownPersonViewController {
 public:
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return isPortraitOrUpsideDown(orientation);
  }
};

}  // namespace mendaro
