/*
 * Parses the text as a link and hands it to the shared application only when its scheme is one
 * Korvix registers. An ill-formed link is the only error; a link not handed over or not taken is
 * recorded as ignored.
 */
#include "app/gestures/LinkFromOutside.h"

#include "app/screen/PrintableText.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/ui/Application.h"

namespace korvix::app {
namespace {

bool isKorvixScheme(const std::string& scheme) {
  using platform::services::SharingConfiguration;
  const auto lowered = platform::foundation::lowercased(scheme);
  if (lowered.starts_with("qr")) return true;
  const auto appID = SharingConfiguration::settingText(platform::services::SharingSettingName::kSocialNetworkAppID);
  // An empty identifier registers no callback scheme; otherwise the prefix is "fb" followed by it,
  // e.g. identifier 123 gives fb123.
  return !appID.empty() && lowered.starts_with(platform::foundation::lowercased("fb" + appID));
}

}  // namespace

std::optional<std::string> openLinkFromOutside(const std::string& text, const std::string& sourceApplication) {
  const auto url = platform::foundation::URL::fromString(text);
  if (!url) return "link: " + echoed(text) + " is not a well-formed link";
  auto& application = platform::ui::Application::sharedApplication();
  if (!url->scheme() || !isKorvixScheme(*url->scheme()) ||
      !application.openURLFromApplication(*url, sourceApplication)) {
    application.recordOutcome("ignored link", text);
  }
  return std::nullopt;
}

}  // namespace korvix::app
