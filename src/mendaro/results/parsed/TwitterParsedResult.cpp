/*
 * Gives the icon and link action for a microblog account result. The action opens the link found
 * in the text or, when there is none, a page built from the host setting and the account name.
 */
#include "mendaro/results/parsed/TwitterParsedResult.h"

#include "mendaro/results/actions/OpenUrlAction.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"

namespace mendaro {

std::string TwitterParsedResult::classTypeName() {
  return platform::foundation::localizedString("TwitterParsedResult type name");
}

std::shared_ptr<const platform::graphics::Image> TwitterParsedResult::icon() const {
  return platform::graphics::Image::named("twitter.png");
}

std::shared_ptr<OpenUrlAction> TwitterParsedResult::createAction() const {
  // A stored link is used as it is, and the settings are not read.
  if (URL_) return OpenUrlAction::actionWithURL(URL_);
  // Without a link of its own, the account's page on the microblog service.
  const auto host = platform::foundation::Settings::shared().string(platform::foundation::Settings::kMicroblogHost);
  return OpenUrlAction::actionWithURL(platform::foundation::URL::fromString("http://" + host + "/" + title_));
}

void TwitterParsedResult::populateActions(ActionList& actions) { actions.push_back(createAction()); }

}  // namespace mendaro
