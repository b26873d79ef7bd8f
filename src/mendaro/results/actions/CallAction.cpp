/*
 * Makes a call action from a number: the base action gets the number's tel link, and the localized
 * titles and alert texts are formatted with the number as written.
 */
#include "mendaro/results/actions/CallAction.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PhoneLinks.h"

namespace mendaro {

using platform::foundation::localizedFormat;
using platform::foundation::localizedString;

// Base classes are built before members, so `number` is read here before it is moved into number_.
CallAction::CallAction(std::string number) : OpenUrlAction(urlForNumber(number)), number_(std::move(number)) {}

std::shared_ptr<CallAction> CallAction::actionWithNumber(std::string number) {
  return std::make_shared<CallAction>(std::move(number));
}

std::optional<platform::foundation::URL> CallAction::urlForNumber(std::string_view number) {
  return platform::foundation::telLink(number);
}

std::string CallAction::title() const { return localizedFormat("CallAction action title", number_); }

std::string CallAction::alertTitle() const { return localizedString("CallAction alert title"); }

std::string CallAction::alertMessage() const { return localizedFormat("CallAction alert message", number_); }

std::string CallAction::alertButtonTitle() const { return localizedString("CallAction alert button title"); }

}  // namespace mendaro
