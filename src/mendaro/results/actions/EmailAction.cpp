/*
 * Carries out the e-mail action. After any confirmation, it fills the platform mail composer with
 * the stored recipient, subject and body and presents it modally. As the composer's delegate, it
 * dismisses the composer when the user finishes.
 */
#include "mendaro/results/actions/EmailAction.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"

namespace mendaro {

using platform::foundation::localizedFormat;
using platform::foundation::localizedString;
using platform::services::MailComposeViewController;

std::shared_ptr<EmailAction> EmailAction::actionWithRecipient(std::optional<std::string> recipient,
                                                              std::optional<std::string> subject,
                                                              std::optional<std::string> body) {
  return std::make_shared<EmailAction>(std::move(recipient), std::move(subject), std::move(body));
}

// An absent recipient is formatted as an empty string here and in the alert message.
std::string EmailAction::title() const { return localizedFormat("EmailAction action title", recipient_.value_or("")); }

std::string EmailAction::alertTitle() const { return localizedString("EmailAction alert title"); }

std::string EmailAction::alertMessage() const {
  return localizedFormat("EmailAction alert message", recipient_.value_or(""));
}

std::string EmailAction::alertButtonTitle() const { return localizedString("EmailAction alert button title"); }

void EmailAction::popController(const std::shared_ptr<platform::ui::ViewController>& controller) {
  // The device may have lost the ability since the action was offered: then nothing.
  auto composer = MailComposeViewController::create();
  if (!composer) return;
  composer->setMailComposeDelegate(std::static_pointer_cast<EmailAction>(shared_from_this()));
  // A body is followed by a space and the localized share text, so "Hi" becomes "Hi " plus that
  // text. Without a body, the message is empty.
  composer->setMessageBody(body_ ? *body_ + " " + localizedString("EMAIL_SHARE_MESSAGE") : std::string(), false);
  // Subject and recipient are set only when present; the recipient is passed as a one-address
  // list.
  if (subject_) composer->setSubject(*subject_);
  if (recipient_) composer->setToRecipients(std::vector<std::string>{*recipient_});
  // Without a controller or a navigation controller, the composer is made and filled but never
  // shown.
  if (const auto navigation = controller ? controller->navigationController() : nullptr) {
    navigation->presentModalViewController(composer, true);
  }
}

void EmailAction::didFinishWithResult(MailComposeViewController& composer, platform::services::MailComposeResult,
                                      const std::optional<std::string>&) {
  // Whatever the result, nothing is shown or stored: the composer just goes.
  composer.dismissModalViewControllerAnimated(true);
}

}  // namespace mendaro
