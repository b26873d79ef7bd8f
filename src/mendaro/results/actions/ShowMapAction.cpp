/*
 * Shows a place by turning its location text into a map search URL and handing it to
 * OpenUrlAction, which opens it after any confirmation. The location text itself is kept for the
 * alert message.
 */
#include "mendaro/results/actions/ShowMapAction.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace mendaro {
namespace {

using platform::foundation::localizedFormat;
using platform::foundation::localizedString;

// The map service's search for a location; the endpoint (scheme and host) is a setting.
std::optional<platform::foundation::URL> mapSearchFor(std::string_view location) {
  const auto endpoint = platform::foundation::Settings::shared().string("MapSearchEndpoint");
  // When the endpoint setting and the escaped location do not form a URL, the action holds none
  // and does nothing when run.
  return platform::foundation::URL::fromString(endpoint + "/maps?q=" + platform::foundation::percentEscaped(location));
}

}  // namespace

ShowMapAction::ShowMapAction(std::string location)
    : OpenUrlAction(mapSearchFor(location)), location_(std::move(location)) {}

std::shared_ptr<ShowMapAction> ShowMapAction::actionWithLocation(std::string location) {
  return std::make_shared<ShowMapAction>(std::move(location));
}

std::string ShowMapAction::title() const { return localizedString("ShowMapAction action title"); }

std::string ShowMapAction::alertTitle() const { return localizedString("ShowMapAction alert title"); }

std::string ShowMapAction::alertMessage() const { return localizedFormat("ShowMapAction alert message", location_); }

std::string ShowMapAction::alertButtonTitle() const { return localizedString("ShowMapAction alert button title"); }

}  // namespace mendaro
