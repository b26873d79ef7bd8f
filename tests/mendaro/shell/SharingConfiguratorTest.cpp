/*
 * Tests SharingConfigurator, which answers the sharing kit's setting lookups with named string
 * settings, two numeric sign-in flags, no value for unknown names, and bar tints for two sharer
 * classes. Once installed as the shared configuration it overrides only the settings it answers,
 * and the kit keeps the caller's defaults for the rest and for all settings once it is removed. A
 * secret comes from an environment variable while one is set, otherwise from a built-in value, and
 * neither read writes a log line.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "mendaro/shell/SharingConfigurator.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace mendaro {
namespace {

namespace name = platform::services::SharingSettingName;
using platform::services::SharingConfiguration;
using platform::services::SharingSetting;

// Turns an optional setting into its string, or "(none)" when it is absent or not a string, so
// string and missing settings fit one table.
std::string text(const std::optional<SharingSetting>& value) {
  return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : "(none)";
}

TEST(SharingConfigurator, AnswersTheKitsSettings) {
  const SharingConfigurator configurator;
  struct Case {
    std::string_view setting;
    std::string value;
  };
  const auto site = platform::foundation::Settings::shared().string("MakerWebSite");
  // The site ends in a slash, so the callback addresses below are built by appending a path.
  ASSERT_TRUE(site.starts_with("http://") && site.ends_with("/")) << site;
  for (const auto& c :
       {Case{name::kAppName, "Korvix"}, Case{name::kMicroblogAccount, "Korvix"}, Case{name::kAppURL, site},
        Case{name::kMicroblogCallbackURL, site + "twitter"},
        Case{name::kLinkedInCallbackURL, site + "linkedin/callback"},
        Case{name::kSocialNetworkAppID, "402913377251983"}, Case{name::kSocialNetworkLocalAppSuffix, ""},
        Case{name::kVKAppID, "5190347"}, Case{name::kMicroblogConsumerKey, "Hq3ZtRw8KpLm2VxNc7YbJd"},
        Case{name::kPhotoServiceCallback, "korvix"}, Case{name::kFoursquareRedirectURI, "korvix"},
        Case{name::kLinkShortenerLogin, "korvix"}, Case{name::kLinkShortenerKey, "7d20f5a1c93e84b06f1a2d9c5e38b740"},
        Case{"barStyle", "(none)"}}) {
    EXPECT_EQ(text(configurator.valueForSetting(c.setting)), c.value) << c.setting;
  }
  // The sign-in flags are numbers, not strings: 0.0 for the first and 1.0 for the second.
  EXPECT_EQ(configurator.valueForSetting(name::kMicroblogUsesPasswordSignIn), SharingSetting(0.0));
  EXPECT_EQ(configurator.valueForSetting(name::kReadabilityUsesPasswordSignIn), SharingSetting(1.0));
}

TEST(SharingConfigurator, TheKitKeepsItsDefaultsForEverythingElse) {
  SharingConfiguration::setSharedConfiguration(std::make_shared<SharingConfigurator>());
  EXPECT_EQ(SharingConfiguration::settingValue(name::kAppName, std::string("Kit")), SharingSetting("Korvix"));
  // A setting the configurator does not answer keeps the caller's default, 3.0 here.
  EXPECT_EQ(SharingConfiguration::settingValue("maxFavoriteCount", 3.0), SharingSetting(3.0));
  // With the configuration removed the app name falls back to the caller's default, and no
  // configurator stays installed after this test.
  SharingConfiguration::setSharedConfiguration(nullptr);
  EXPECT_EQ(SharingConfiguration::settingValue(name::kAppName, std::string("Kit")), SharingSetting("Kit"));
}

TEST(SharingConfigurator, TintsOnlyTheMicroblogAndSocialNetworkScreens) {
  const SharingConfigurator configurator;
  const auto microblog = configurator.barTintForClass(SharingConfiguration::kMicroblogSharer);
  ASSERT_TRUE(microblog);
  // Channels are 0–1 floats: 151/255 ≈ 0.592 and 222/255 ≈ 0.871.
  EXPECT_EQ(*microblog, (platform::graphics::Color{0, 151 / 255.0f, 222 / 255.0f, 1}));
  const auto social = configurator.barTintForClass(SharingConfiguration::kSocialNetworkSharer);
  ASSERT_TRUE(social);
  EXPECT_EQ(*social, (platform::graphics::Color{59 / 255.0f, 89 / 255.0f, 152 / 255.0f, 1}));
  EXPECT_EQ(configurator.barTintForClass("MailSharer"), std::nullopt);
  // Other class names and the empty name get no tint.
  EXPECT_EQ(configurator.barTintForClass(""), std::nullopt);
}

TEST(SharingConfigurator, KeysComeFromTheBuildsSettingsAndAreNeverLogged) {
  const SharingConfigurator configurator;
  platform::foundation::Log::Capture log;
  ::setenv("KORVIX_SETTING_microblogConsumerSecret", "another-secret", 1);
  EXPECT_EQ(text(configurator.valueForSetting(name::kMicroblogConsumerSecret)), "another-secret");
  ::unsetenv("KORVIX_SETTING_microblogConsumerSecret");
  EXPECT_EQ(text(configurator.valueForSetting(name::kMicroblogConsumerSecret)),
            "Gt7pWm2QzKx9RbLc4NvHy8SdJf3TkMe6UaPw1XrYo5V");
  // The log stays empty through both reads of the secret.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace mendaro
