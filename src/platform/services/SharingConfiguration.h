#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/graphics/Color.h"

namespace platform::services {

// A value the sharing kit asks for: a text or a number.
using SharingSetting = std::variant<std::string, double>;

// The names under which the sharing kit asks for its settings.
namespace SharingSettingName {
inline constexpr std::string_view kAppName = "appName";
inline constexpr std::string_view kAppURL = "appURL";
inline constexpr std::string_view kVKAppID = "vkAppID";
inline constexpr std::string_view kSocialNetworkAppID = "socialNetworkAppID";
inline constexpr std::string_view kSocialNetworkLocalAppSuffix = "socialNetworkLocalAppSuffix";
inline constexpr std::string_view kReadItLaterKey = "readItLaterKey";
inline constexpr std::string_view kDiigoKey = "diigoKey";
inline constexpr std::string_view kMicroblogConsumerKey = "microblogConsumerKey";
inline constexpr std::string_view kMicroblogConsumerSecret = "microblogConsumerSecret";
inline constexpr std::string_view kMicroblogCallbackURL = "microblogCallbackURL";
inline constexpr std::string_view kMicroblogUsesPasswordSignIn = "microblogUsesPasswordSignIn";
inline constexpr std::string_view kMicroblogAccount = "microblogAccount";
inline constexpr std::string_view kNoteServiceConsumerKey = "noteServiceConsumerKey";
inline constexpr std::string_view kNoteServiceConsumerSecret = "noteServiceConsumerSecret";
inline constexpr std::string_view kNoteServiceSandboxUserStoreURL = "noteServiceSandboxUserStoreURL";
inline constexpr std::string_view kNoteServiceSandboxNoteStoreURLBase = "noteServiceSandboxNoteStoreURLBase";
inline constexpr std::string_view kPhotoServiceConsumerKey = "photoServiceConsumerKey";
inline constexpr std::string_view kPhotoServiceSecret = "photoServiceSecret";
inline constexpr std::string_view kPhotoServiceCallback = "photoServiceCallback";
inline constexpr std::string_view kLinkShortenerLogin = "linkShortenerLogin";
inline constexpr std::string_view kLinkShortenerKey = "linkShortenerKey";
inline constexpr std::string_view kLinkedInConsumerKey = "linkedInConsumerKey";
inline constexpr std::string_view kLinkedInConsumerSecret = "linkedInConsumerSecret";
inline constexpr std::string_view kLinkedInCallbackURL = "linkedInCallbackURL";
inline constexpr std::string_view kReadabilityConsumerKey = "readabilityConsumerKey";
inline constexpr std::string_view kReadabilityConsumerSecret = "readabilityConsumerSecret";
inline constexpr std::string_view kReadabilityUsesPasswordSignIn = "readabilityUsesPasswordSignIn";
inline constexpr std::string_view kFoursquareClientID = "foursquareClientID";
inline constexpr std::string_view kFoursquareRedirectURI = "foursquareRedirectURI";
}  // namespace SharingSettingName

// Where the sharing kit takes its settings: it asks for each by name whenever it needs
// it, and keeps its own default for a name that the configuration does not define.
class SharingConfiguration {
 public:
  // The names of the kit's screens whose bars an application may tint.
  static constexpr std::string_view kMicroblogSharer = "MicroblogSharer";
  static constexpr std::string_view kSocialNetworkSharer = "SocialNetworkSharer";

  virtual ~SharingConfiguration() = default;

  // None keeps the kit's own default.
  virtual std::optional<SharingSetting> valueForSetting(std::string_view name) const;
  // The tint of the bars of the kit's screen of that class; none keeps the kit's own.
  virtual std::optional<graphics::Color> barTintForClass(std::string_view className) const;

  // The kit's one configuration for the whole run, and the value it uses for a setting:
  // the configuration's, or the kit's default.
  static void setSharedConfiguration(std::shared_ptr<const SharingConfiguration> configuration);
  static std::shared_ptr<const SharingConfiguration> sharedConfiguration();
  static SharingSetting settingValue(std::string_view name, SharingSetting kitDefault);
  // A setting as text, empty by default; a number (an application id typed as one)
  // without its decimals.
  static std::string settingText(std::string_view name);
};

}  // namespace platform::services
