/*
 * Offers a text message to one number. After any confirmation the platform's composer opens with
 * the number as its only recipient and the stored body. The action, as the composer's delegate,
 * closes the composer when the user is done. Titles and alert messages are localized, and two of
 * them are formatted with the number.
 */
#include "mendaro/results/actions/SMSAction.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PhoneLinks.h"
#include "platform/ui/NavigationController.h"

namespace mendaro {

using platform::foundation::localizedFormat;
using platform::foundation::localizedString;
using platform::services::MessageComposeViewController;

std::shared_ptr<SMSAction> SMSAction::actionWithNumber(std::string number, std::optional<std::string> body) {
  return std::make_shared<SMSAction>(std::move(number), std::move(body));
}

std::optional<platform::foundation::URL> SMSAction::urlForNumber(std::string_view number,
                                                                 const std::optional<std::string>& body) {
  return platform::foundation::smsLink(number, body);
}

std::string SMSAction::title() const { return localizedFormat("SMSAction action title", number_); }

std::string SMSAction::alertTitle() const { return localizedString("SMSAction alert title"); }

std::string SMSAction::alertMessage() const { return localizedFormat("SMSAction alert message", number_); }

std::string SMSAction::alertButtonTitle() const { return localizedString("SMSAction alert button title"); }

void SMSAction::popController(const std::shared_ptr<platform::ui::ViewController>& controller) {
  // The device may have lost the ability since the action was offered: then nothing.
  auto composer = MessageComposeViewController::create();
  if (!composer) return;
  composer->setBody(body_);
  composer->setRecipients(std::vector<std::string>{number_});
  // shared_from_this needs the action to be owned by a shared_ptr, as actionWithNumber makes it;
  // an action not held that way would throw std::bad_weak_ptr here.
  composer->setMessageComposeDelegate(std::static_pointer_cast<SMSAction>(shared_from_this()));
  // With no navigation controller the composer is set up but never presented.
  if (const auto navigation = controller ? controller->navigationController() : nullptr) {
    navigation->presentModalViewController(composer, true);
  }
}

void SMSAction::didFinishWithResult(MessageComposeViewController& composer, platform::services::MessageComposeResult) {
  // The composer is dismissed whatever result it reports.
  composer.dismissModalViewControllerAnimated(true);
}

}  // namespace mendaro
