/*
 * Checks how each kind of parsed result names itself, what text it shows and which icon resource
 * it carries, by running every kind through typeName, stringForDisplay and icon from one table.
 * URIParsedResult gets its own cases. Its icon and text depend on whether the address matches a
 * pattern built from the microblog host setting, and on a status parameter taken from the query
 * and percent-decoded. The host test changes the process-wide Settings and puts the saved value
 * back as its last step, so later tests again see the host they started with. A final test checks
 * that the initialisers build the URL from the text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mendaro/results/parsed/EmailParsedResult.h"
#include "mendaro/results/parsed/GeoParsedResult.h"
#include "mendaro/results/parsed/SMSParsedResult.h"
#include "mendaro/results/parsed/TelParsedResult.h"
#include "mendaro/results/parsed/TextParsedResult.h"
#include "mendaro/results/parsed/TwitterParsedResult.h"
#include "mendaro/results/parsed/URIParsedResult.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace mendaro {
namespace {

using platform::foundation::Settings;
using platform::foundation::URL;

// Reduces a result's icon to its resource name so that cases compare plain strings. "(none)"
// covers both a missing icon and an icon drawn without a resource name.
std::string iconName(const ParsedResult& result) {
  const auto icon = result.icon();
  return icon && icon->resourceName() ? *icon->resourceName() : "(none)";
}

// Builds an email result with a fixed recipient so that only the subject and body vary. nullopt
// and "" reach the setters unchanged, and the table shows they differ: an absent subject drops its
// line, while an empty one keeps "Subject: ".
std::shared_ptr<EmailParsedResult> email(std::optional<std::string> subject, std::optional<std::string> body) {
  auto result = std::make_shared<EmailParsedResult>();
  result->setTo("a@b.c");
  result->setSubject(std::move(subject));
  result->setBody(std::move(body));
  return result;
}

TEST(ResultKinds, ShowTheirNameTextAndPicture) {
  struct Case {
    std::shared_ptr<ParsedResult> result;
    const char* typeName;
    const char* display;
    const char* icon;
  };
  const Case cases[] = {
      {email("Hi", "Body"), "Email", "To: a@b.c\nSubject: Hi\n\nBody", "email.png"},
      {email(std::nullopt, "Body"), "Email", "To: a@b.c\n\nBody", "email.png"},
      {email(std::nullopt, std::nullopt), "Email", "To: a@b.c", "email.png"},
      {email("", ""), "Email", "To: a@b.c\nSubject: \n\n", "email.png"},
      {std::make_shared<GeoParsedResult>("35.0,139.0"), "Geo Location", "Location: 35.0,139.0", "map-pin.png"},
      {std::make_shared<SMSParsedResult>("123", "Hi"), "SMS", "123\nHi", "sms.png"},
      {std::make_shared<SMSParsedResult>("123", ""), "SMS", "123\n", "sms.png"},
      {std::make_shared<SMSParsedResult>("123", std::nullopt), "SMS", "123", "sms.png"},
      {std::make_shared<TelParsedResult>("+1 555"), "Phone Number", "+1 555", "phone.png"},
      {std::make_shared<TextParsedResult>("Grüße\r\n"), "Text", "Grüße\r\n", "text.png"},
      {std::make_shared<TwitterParsedResult>("@x\r\n", "x"), "Twitter", "@x", "twitter.png"},
      {std::make_shared<URIParsedResult>("bad link", std::nullopt, std::nullopt), "Web Address", "bad link",
       "link2.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result->typeName(), c.typeName);
    EXPECT_EQ(c.result->stringForDisplay(), c.display);
    // The display text is streamed as context because several rows share one type and icon, and it
    // tells a failing row apart.
    EXPECT_EQ(iconName(*c.result), c.icon) << c.display;
  }
}

// Each row gives a URL, the icon it should get and the text it should show. A tweet shows "Tweet:
// " and the decoded status; otherwise the address is shown as written.
TEST(URIParsedResult, PicksItsPictureAndTextByTheAddress) {
  struct Case {
    const char* urlString;
    const char* icon;
    const char* display;
  };
  for (const auto& c : {
           // An empty status and a profile path keep the twitter icon but show the raw address. A
           // bare host with no path falls back to the plain link icon, and so does the status of
           // an unknown host.
           Case{"http://twitter.com/?status=Hello%20world", "twitter2.png", "Tweet: Hello world"},
           Case{"http://twitter.com/?status=Gr%C3%BC%C3%9Fe%2Bx", "twitter2.png", "Tweet: Grüße+x"},
           // The whole value up to the next parameter or the fragment; a "+" is a "+".
           Case{"http://twitter.com/?status=a+b-c_d~e!f/g?h:i@j", "twitter2.png", "Tweet: a+b-c_d~e!f/g?h:i@j"},
           Case{"http://twitter.com/?status=Hi%26ho&lang=en", "twitter2.png", "Tweet: Hi&ho"},
           Case{"http://twitter.com/?status=Hi#top", "twitter2.png", "Tweet: Hi"},
           // A bare "&" that begins no parameter is the post's own, as earlier versions wrote it.
           Case{"http://twitter.com/?status=a%20b&c&d", "twitter2.png", "Tweet: a b&c&d"},
           Case{"http://twitter.com/?status=", "twitter2.png", "http://twitter.com/?status="},
           Case{"http://twitter.com/korvix", "twitter2.png", "http://twitter.com/korvix"},
           // The host's dots match any character, as the pattern is built from the setting.
           Case{"http://twitterXcom/a", "twitter2.png", "http://twitterXcom/a"},
           Case{"http://twitter.com/?status=%FF%FE", "twitter2.png", "http://twitter.com/?status=%FF%FE"},
           Case{"https://www.facebook.com/korvix", "facebook.png", "https://www.facebook.com/korvix"},
           Case{"http://example.com/?status=Hi", "link2.png", "http://example.com/?status=Hi"},
           Case{"http://twitter.com", "link2.png", "http://twitter.com"},
       }) {
    // The ASSERT ends the loop on a row whose text made no URL, because both the icon and the text
    // of these results come from that URL.
    const auto result = URIParsedResult::initWithURLString(c.urlString);
    ASSERT_TRUE(result->URL());
    EXPECT_EQ(iconName(*result), c.icon) << c.urlString;
    EXPECT_EQ(result->stringForDisplay(), c.display) << c.urlString;
  }
}

TEST(URIParsedResult, ShowsTheWholeTextAroundAnAddress) {
  // The pattern is searched in the URL value; what shows otherwise is the scanned text.
  URIParsedResult result("see http://twitter.com/?status=Hi there", std::nullopt,
                         URL::fromString("http://twitter.com/?status=Hi"));
  EXPECT_EQ(result.stringForDisplay(), "Tweet: Hi");
  // With no match, the whole scanned text is shown, words around the address included, rather than
  // the URL's own string.
  URIParsedResult plain("see http://example.com/a there", std::nullopt, URL::fromString("http://example.com/a"));
  EXPECT_EQ(plain.stringForDisplay(), "see http://example.com/a there");
}

TEST(URIParsedResult, FollowsTheHostSettings) {
  // The saved value is restored on the last line, so the key must hold a value when the test
  // starts.
  auto& settings = Settings::shared();
  const auto saved = settings.value(Settings::kMicroblogHost);
  settings.set(Settings::kMicroblogHost, "micro.example");
  // With the host set to micro.example, that host's status link reads as a tweet, and twitter.com
  // becomes a plain link.
  const auto result = URIParsedResult::initWithURLString("http://micro.example/?status=Hey");
  EXPECT_EQ(iconName(*result), "twitter2.png");
  EXPECT_EQ(result->stringForDisplay(), "Tweet: Hey");
  EXPECT_EQ(iconName(*URIParsedResult::initWithURLString("http://twitter.com/a")), "link2.png");

  // A host that makes no pattern leaves every address a plain link, and says so once.
  platform::foundation::Log::Capture log;
  // This reuses the result built under the good setting, which proves that icon and text are
  // worked out from the current setting at each call rather than at construction.
  settings.set(Settings::kMicroblogHost, "bad(host");
  EXPECT_EQ(iconName(*result), "link2.png");
  EXPECT_EQ(result->stringForDisplay(), "http://micro.example/?status=Hey");
  // Both the icon and the text look up the pattern, yet exactly one log line is expected.
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"HostPattern::current the host setting MicroblogHost makes no pattern"});
  settings.set(Settings::kMicroblogHost, *saved);
}

// The title is passed through and the URL keeps the given text as its absoluteString. Text that is
// not a link still yields a result, only with no URL.
TEST(URIParsedResult, InitialisersMakeTheURLFromTheText) {
  auto withTitle = URIParsedResult::initWithURLString("http://host/a", "Title");
  EXPECT_EQ(withTitle->title(), "Title");
  ASSERT_TRUE(withTitle->URL());
  EXPECT_EQ(withTitle->URL()->absoluteString(), "http://host/a");
  EXPECT_FALSE(URIParsedResult::initWithURLString("not a link")->URL());
}

}  // namespace
}  // namespace mendaro
