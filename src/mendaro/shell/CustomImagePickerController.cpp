#include "mendaro/shell/CustomImagePickerController.h"

namespace mendaro {

void CustomImagePickerController::viewWillAppear(bool animated) {
  ImagePickerController::viewWillAppear(animated);
  // A copy: a child may change the stack while it hears the notice.
  const auto children = viewControllers();
  for (const auto& child : children) child->viewWillAppear(animated);
}

}  // namespace mendaro
