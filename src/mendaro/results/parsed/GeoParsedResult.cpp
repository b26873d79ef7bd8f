/*
 * Gives a place's display text, icon and map action. The location text goes unchanged into both
 * the localized display format and ShowMapAction.
 */
#include "mendaro/results/parsed/GeoParsedResult.h"

#include "mendaro/results/actions/ShowMapAction.h"
#include "platform/foundation/Bundle.h"

namespace mendaro {

std::string GeoParsedResult::classTypeName() {
  return platform::foundation::localizedString("GeoParsedResult type name");
}

std::string GeoParsedResult::stringForDisplay() const {
  return platform::foundation::localizedFormat("GeoParsedResult display", location_);
}

std::shared_ptr<const platform::graphics::Image> GeoParsedResult::icon() const {
  return platform::graphics::Image::named("map-pin.png");
}

void GeoParsedResult::populateActions(ActionList& actions) {
  // The map action is added with no check on the device or the location text.
  actions.push_back(ShowMapAction::actionWithLocation(location_));
}

}  // namespace mendaro
