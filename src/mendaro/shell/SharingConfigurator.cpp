/*
 * Answers the sharing kit's setting queries from three sources: fixed values written here,
 * addresses built on the MakerWebSite setting, and service credentials read from the shared
 * Settings under the same name. valueForSetting tests the name against each fixed case in turn,
 * then scans the credential list. A name matched nowhere, or a credential or site setting that has
 * no value, yields nullopt. barTintForClass gives a bar colour for two sharer classes and nullopt
 * for every other class.
 */
#include "mendaro/shell/SharingConfigurator.h"

#include <array>
#include <string>
#include <utility>

#include "platform/foundation/Settings.h"

namespace mendaro {
namespace {

namespace name = platform::services::SharingSettingName;
using platform::foundation::Settings;
using platform::services::SharingSetting;

// Keys, secrets, logins and identifiers of the services: each lives in a setting of the
// same name (defaults in settings.json), so that none is written into the program.
constexpr std::array kCredentialSettings{
    name::kVKAppID,
    name::kSocialNetworkAppID,
    name::kReadItLaterKey,
    name::kDiigoKey,
    name::kMicroblogConsumerKey,
    name::kMicroblogConsumerSecret,
    name::kNoteServiceConsumerKey,
    name::kNoteServiceConsumerSecret,
    name::kNoteServiceSandboxUserStoreURL,
    name::kNoteServiceSandboxNoteStoreURLBase,
    name::kPhotoServiceConsumerKey,
    name::kPhotoServiceSecret,
    name::kLinkShortenerLogin,
    name::kLinkShortenerKey,
    name::kLinkedInConsumerKey,
    name::kLinkedInConsumerSecret,
    name::kReadabilityConsumerKey,
    name::kReadabilityConsumerSecret,
    name::kFoursquareClientID,
};

// The setting holding the maker's site. onMakerSite appends paths to it as they are, with no
// separator added.
constexpr std::string_view kMakerWebSite = "MakerWebSite";

// An absent setting yields nullopt, never an empty value, so the kit can tell a missing credential
// from a blank one.
std::optional<SharingSetting> fromSettings(std::string_view settingName) {
  if (auto value = Settings::shared().value(settingName)) return SharingSetting(std::move(*value));
  return std::nullopt;
}

// An address on the maker's site, which ends with "/".
std::optional<SharingSetting> onMakerSite(std::string_view path) {
  // If the site setting is missing, every address built on it is missing too, not just its path.
  auto site = Settings::shared().value(kMakerWebSite);
  if (!site) return std::nullopt;
  // Plain concatenation: with a site value S ending in "/", the path "linkedin/callback" gives S +
  // "linkedin/callback", and the empty path gives S itself.
  return SharingSetting(*site + std::string(path));
}

}  // namespace

std::optional<SharingSetting> SharingConfigurator::valueForSetting(std::string_view settingName) const {
  if (settingName == name::kAppName || settingName == name::kMicroblogAccount)
    return SharingSetting(std::string("Korvix"));
  if (settingName == name::kAppURL) return onMakerSite("");
  if (settingName == name::kMicroblogCallbackURL) return onMakerSite("twitter");
  if (settingName == name::kLinkedInCallbackURL) return onMakerSite("linkedin/callback");
  // An empty string is a present answer, unlike nullopt.
  if (settingName == name::kSocialNetworkLocalAppSuffix) return SharingSetting(std::string());
  if (settingName == name::kPhotoServiceCallback || settingName == name::kFoursquareRedirectURI) {
    return SharingSetting(std::string("korvix"));
  }
  // The sign-in flags are numeric: 0 turns password sign-in off for the microblog, and 1 turns it
  // on for Readability.
  if (settingName == name::kMicroblogUsesPasswordSignIn) return SharingSetting(0.0);
  if (settingName == name::kReadabilityUsesPasswordSignIn) return SharingSetting(1.0);
  // A linear scan over the nineteen credential names. A match returns whatever Settings holds,
  // including nullopt, and the scan does not go on to the final fallback.
  for (const auto credential : kCredentialSettings) {
    if (settingName == credential) return fromSettings(credential);
  }
  return std::nullopt;
}

std::optional<platform::graphics::Color> SharingConfigurator::barTintForClass(std::string_view className) const {
  // Colour components are written as 0–255 byte values divided by 255 to get the 0–1 floats Color
  // takes. Alpha 1 is opaque.
  if (className == kMicroblogSharer) return platform::graphics::Color{0.0f, 151 / 255.0f, 222 / 255.0f, 1};
  if (className == kSocialNetworkSharer) return platform::graphics::Color{59 / 255.0f, 89 / 255.0f, 152 / 255.0f, 1};
  return std::nullopt;
}

}  // namespace mendaro
