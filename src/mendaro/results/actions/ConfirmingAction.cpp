#include "mendaro/results/actions/ConfirmingAction.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/CompletionAlertView.h"

namespace mendaro {

void ConfirmingAction::performActionWithController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                                   bool shouldConfirm) {
  if (!shouldConfirm) {
    runWithController(controller);
    return;
  }
  // The handlers keep the action and the controller until the alert has gone, so the
  // action can run after the screen's other references are released.
  auto self = std::static_pointer_cast<ConfirmingAction>(shared_from_this());
  platform::ui::CompletionAlertView::showAlertViewWithTitle(
      alertTitle(), alertMessage(), platform::foundation::localizedString("BUTTON_CANCEL"), {alertButtonTitle()},
      [self, controller](int) { self->runWithController(controller); }, [] {});
}

}  // namespace mendaro
