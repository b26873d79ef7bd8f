#include "mendaro/results/parsed/SMSParsedResult.h"

#include "mendaro/results/actions/SMSAction.h"
#include "platform/foundation/Bundle.h"

namespace mendaro {

std::string SMSParsedResult::classTypeName() {
  return platform::foundation::localizedString("SMSParsedResult type name");
}

std::string SMSParsedResult::stringForDisplay() const {
  // An empty body still gets its line.
  return body_ ? number_ + '\n' + *body_ : number_;
}

std::shared_ptr<const platform::graphics::Image> SMSParsedResult::icon() const {
  return platform::graphics::Image::named("sms.png");
}

void SMSParsedResult::populateActions(ActionList& actions) {
  // The composer takes the recipient as written, a name or an address as well as a number.
  if (platform::services::MessageComposeViewController::canSendText()) {
    actions.push_back(SMSAction::actionWithNumber(number_, body_));
  }
}

}  // namespace mendaro
