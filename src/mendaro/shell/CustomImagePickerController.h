#pragma once

#include "mendaro/shell/OrientationRules.h"
#include "platform/media/ImagePickerController.h"

namespace mendaro {

// The photo-album picker, upright or upside down only. Its own screens hear that they are
// about to appear, with the picker's animated flag.
class CustomImagePickerController : public platform::media::ImagePickerController {
 public:
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return isPortraitOrUpsideDown(orientation);
  }
  void viewWillAppear(bool animated) override;
};

}  // namespace mendaro
