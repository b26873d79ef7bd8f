#include "mendaro/results/parsed/TelParsedResult.h"

#include "mendaro/results/actions/CallAction.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"

namespace mendaro {

std::string TelParsedResult::classTypeName() {
  return platform::foundation::localizedString("TelParsedResult type name");
}

std::shared_ptr<const platform::graphics::Image> TelParsedResult::icon() const {
  return platform::graphics::Image::named("phone.png");
}

void TelParsedResult::populateActions(ActionList& actions) {
  // The device can make calls when the system opens "tel:" links. A number with nothing
  // to call gets no Call at all rather than one that does nothing.
  static const auto kTel = platform::foundation::URL::fromString("tel://");
  if (!kTel || !platform::ui::Application::sharedApplication().canOpenURL(*kTel)) return;
  auto call = CallAction::actionWithNumber(number_);
  if (call->URL()) actions.push_back(std::move(call));
}

}  // namespace mendaro
