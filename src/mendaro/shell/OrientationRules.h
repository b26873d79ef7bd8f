#pragma once

#include "platform/ui/InterfaceOrientation.h"

namespace mendaro {

// The platform screens the application shows stay upright, and turn upside down with the
// device; never sideways.
inline bool isPortraitOrUpsideDown(platform::ui::InterfaceOrientation orientation) {
  return orientation == platform::ui::InterfaceOrientation::Portrait ||
         orientation == platform::ui::InterfaceOrientation::PortraitUpsideDown;
}

}  // namespace mendaro
