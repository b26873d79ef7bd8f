// The texts that the creation forms write come back through the chain as the forms
// rely on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../ResultTestSupport.h"
#include "mendaro/results/parsed/EmailParsedResult.h"
#include "mendaro/results/parsed/GeoParsedResult.h"
#include "mendaro/results/parsed/SMSParsedResult.h"
#include "mendaro/results/parsed/TelParsedResult.h"
#include "mendaro/results/parsed/TextParsedResult.h"
#include "mendaro/results/parsed/TwitterParsedResult.h"
#include "mendaro/results/parsed/URIParsedResult.h"
#include "platform/foundation/Settings.h"

namespace mendaro {
namespace {

using testing::parsedAs;

// Reads the host from the shared settings on each call, so the links built below match whatever
// host those settings hold.
std::string microblogHost() {
  return platform::foundation::Settings::shared().string(platform::foundation::Settings::kMicroblogHost);
}

TEST(CreatedTexts, WebAddressFormText) {
  // The second text has words before the address and a space inside it: urlString keeps the whole
  // typed text, while the title stops at the space.
  for (const char* typed : {"http://example.com/a?b=c", "my site: https://example.org/x y"}) {
    const auto result = parsedAs<URIParsedResult>(typed);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->urlString(), typed);
  }
  EXPECT_EQ(parsedAs<URIParsedResult>("my site: https://example.org/x y")->title(), "https://example.org/x");
}

TEST(CreatedTexts, EmailAddressFormText) {
  // A bare address is read as an email result with the text as its recipient.
  EXPECT_EQ(parsedAs<EmailParsedResult>("someone@example.com")->to(), "someone@example.com");
  // Spaces around the address pass the form but fail the bare-address test.
  EXPECT_EQ(parsedAs<TextParsedResult>(" someone@example.com")->text(), " someone@example.com");
}

TEST(CreatedTexts, PhoneNumberFormText) {
  // The tel: prefix is removed and the inner spaces stay.
  EXPECT_EQ(parsedAs<TelParsedResult>("tel:+1 555 0100")->number(), "+1 555 0100");
}

TEST(CreatedTexts, SMSFormText) {
  struct Case {
    const char* number;
    const char* message;
    const char* readNumber;
    const char* readBody;
  };
  for (const auto& c : {Case{"+49170123", "See you at 8: ok?", "+49170123", "See you at 8: ok?"},
                        Case{"+49170123", "", "+49170123", ""},
                        Case{"123", "Zeile 1\r\nZeile 2 – Grüße", "123", "Zeile 1\r\nZeile 2 – Grüße"},
                        // A ":" in the number splits it; the rest joins the body.
                        Case{"12:34", "hi", "12", "34:hi"}}) {
    // Number and message go in unescaped, so an empty message comes back as an empty body, and
    // line breaks and non-ASCII text come back unchanged.
    const auto result = parsedAs<SMSParsedResult>(std::string("SMSTO:") + c.number + ":" + c.message);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->number(), c.readNumber);
    EXPECT_EQ(result->body(), c.readBody);
  }
}

TEST(CreatedTexts, EmailFormText) {
  struct Case {
    const char* to;
    const char* subject;
    const char* body;
    const char* readTo;
    const char* readSubject;
    const char* readBody;
  };
  for (const auto& c : {
           Case{"a@b.c", "Hello", "Line 1\r\nLine 2", "a@b.c", "Hello", "Line 1\r\nLine 2"},
           Case{"a@b.c", "", "", "a@b.c", "", ""},
           Case{"jürgen@bücher.de", "Grüße", "Schöne Grüße", "jürgen@bücher.de", "Grüße", "Schöne Grüße"},
           // Written without escaping: a ";" cuts the value, a backslash disappears.
           Case{"a@b.c", "x;y", "b", "a@b.c", "x", "b"},
           Case{"a@b.c", "s", "C:\\dir", "a@b.c", "s", "C:dir"},
           // "TO:" in the body is found too, and the last recipient wins.
           Case{"a@b.c", "s", "reply TO:x@y.z; please", "x@y.z", "s", "reply TO:x@y.z"},
       }) {
    // Values go in raw between the field markers. Each value is closed by a ";", which also ends a
    // value early when one is typed inside it.
    const std::string text = std::string("MATMSG:TO:") + c.to + ";SUB:" + c.subject + ";BODY:" + c.body + ";";
    const auto result = parsedAs<EmailParsedResult>(text);
    ASSERT_TRUE(result) << text;
    EXPECT_EQ(result->to(), c.readTo) << text;
    EXPECT_EQ(result->subject(), c.readSubject) << text;
    EXPECT_EQ(result->body(), c.readBody) << text;
  }
}

// The seven-decimal pair is rounded by %f before parsing, so location() is compared with the
// printed text, which for the zero pair is 0.000000,0.000000.
TEST(CreatedTexts, LocationFormText) {
  for (const auto& [latitude, longitude] :
       {std::pair{35.658581, 139.745433}, std::pair{-33.8567844, 151.2152967}, std::pair{0.0, 0.0}}) {
    char text[64];
    std::snprintf(text, sizeof text, "geo:%f,%f", latitude, longitude);
    const auto result = parsedAs<GeoParsedResult>(text);
    ASSERT_TRUE(result);
    EXPECT_EQ("geo:" + result->location(), text);
  }
}

TEST(CreatedTexts, MicroblogAccountFormText) {
  // The account text puts the handle on one line and its link on the next; the result takes the
  // handle without "@" as its title and shows it with one.
  const std::string link = "http://" + microblogHost() + "/korvix_app";
  const auto result = parsedAs<TwitterParsedResult>("@korvix_app\r\n" + link);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->title(), "korvix_app");
  ASSERT_TRUE(result->URL());
  EXPECT_EQ(result->URL()->absoluteString(), link);
  EXPECT_EQ(result->stringForDisplay(), "@korvix_app");
}

TEST(CreatedTexts, TextFormTextGoesThroughTheWholeChain) {
  EXPECT_EQ(parsedAs<TextParsedResult>("Notes\r\nfor later")->text(), "Notes\r\nfor later");
  // A tel: text checked right after plain text shows that the chain still picks the specific
  // result when one matches.
  EXPECT_EQ(parsedAs<TelParsedResult>("tel:112")->number(), "112");
}

TEST(CreatedTexts, MicroblogPostFormText) {
  struct Case {
    const char* escapedStatus;
    const char* display;
    const char* title;  // after "http://<host>/"
  };
  for (const auto& c : {
           Case{"Hello%20world", "Tweet: Hello world", "?status=Hello%20world"},
           Case{"Gr%C3%BC%C3%9Fe%20aus%20K%C3%B6ln", "Tweet: Grüße aus Köln",
                "?status=Gr%C3%BC%C3%9Fe%20aus%20K%C3%B6ln"},
           // ";" stays unescaped and lies outside the address's path characters.
           Case{"a;b", "Tweet: a", "?status=a"},
       }) {
    // The status stays escaped in the title but shows unescaped after "Tweet: ", UTF-8 bytes
    // included.
    const std::string base = "http://" + microblogHost() + "/";
    const auto result = parsedAs<URIParsedResult>(base + "?status=" + c.escapedStatus);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->title(), base + c.title);
    EXPECT_EQ(result->stringForDisplay(), c.display);
  }
}

}  // namespace
}  // namespace mendaro
