#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mendaro/results/parsed/EmailParsedResult.h"
#include "mendaro/results/parsed/GeoParsedResult.h"
#include "mendaro/results/parsed/SMSParsedResult.h"
#include "mendaro/results/parsed/TelParsedResult.h"
#include "mendaro/results/parsed/TextParsedResult.h"
#include "mendaro/results/parsed/TwitterParsedResult.h"
#include "mendaro/results/parsed/URIParsedResult.h"
#include "mendaro/results/parsers/BookmarkDoCoMoResultParser.h"
#include "mendaro/results/parsers/EmailDoCoMoResultParser.h"
#include "mendaro/results/parsers/GeoResultParser.h"
#include "mendaro/results/parsers/PlainEmailResultParser.h"
#include "mendaro/results/parsers/SMSResultParser.h"
#include "mendaro/results/parsers/SMSTOResultParser.h"
#include "mendaro/results/parsers/TelResultParser.h"
#include "mendaro/results/parsers/TextResultParser.h"
#include "mendaro/results/parsers/TwitterParser.h"
#include "mendaro/results/parsers/URLResultParser.h"
#include "mendaro/results/parsers/URLTOResultParser.h"

namespace mendaro {
namespace {

using Text = std::optional<std::string>;
constexpr std::nullopt_t none = std::nullopt;

template <class Kind, class Parser>
std::shared_ptr<Kind> parse(std::string_view text) {
  return std::dynamic_pointer_cast<Kind>(Parser::parsedResultForString(text));
}

std::optional<std::string> urlText(const std::optional<platform::foundation::URL>& url) {
  return url ? std::optional(url->absoluteString()) : std::nullopt;
}

TEST(SMSResultParser, ReadsNumberAndBody) {
  struct Case {
    const char* text;
    Text number;  // none: not an sms text
    Text body;
  };
  for (const auto& c : {
           Case{"sms:+123?body=Hi%20there&x=1", "+123", "Hi there"},
           // The body's escapes are decoded as a mailto: link's are; the number keeps them.
           Case{"sms:%2B1?body=Gr%C3%BC%C3%9Fe%2C%20%26%20bye+now", "%2B1", "Grüße, & bye+now"},
           Case{"sms:1?body=100%25", "1", "100%"},
           Case{"sms:1?body=50%+off%zz", "1", "50%+off%zz"},  // not escapes: kept as written
           Case{"sms:1?body=%FF%FE", "1", "%FF%FE"},          // not UTF-8: kept as written
           Case{"sms:123;via=x", "123", none},
           Case{"sms:123?subject=x", "123", none},
           Case{"SMS:123", "123", none},
           Case{"sms:123?x=1&body=", "123", ""},
           Case{"sms:123?xbody=later", "123", "later"},  // "body=" counts anywhere after "?"
           Case{"sms:;x?body=a&b", "", "a"},
           Case{"sms:", "", none},
           Case{"sms:+49 170?body=Grüße\r\naus Köln", "+49 170", "Grüße\r\naus Köln"},
           Case{"smsto:123", none, none},
           Case{" sms:123", none, none},
       }) {
    auto result = parse<SMSParsedResult, SMSResultParser>(c.text);
    ASSERT_EQ(result != nullptr, c.number.has_value()) << c.text;
    if (!result) continue;
    EXPECT_EQ(result->number(), *c.number) << c.text;
    EXPECT_EQ(result->body(), c.body) << c.text;
  }
}

TEST(SMSTOResultParser, SplitsAtTheFirstColon) {
  struct Case {
    const char* text;
    Text number;
    Text body;
  };
  for (const auto& c : {
           Case{"SMSTO:123:Hello:world", "123", "Hello:world"},
           Case{"SMSTO:123", "123", none},
           Case{"SMSTO:123:", "123", ""},
           Case{"smsto:+1:line one\r\nline two\n", "+1", "line one\r\nline two\n"},
           Case{"SMSTO:", "", none},
           Case{"SMSTO::x", "", "x"},
           Case{"SMS:123:x", none, none},
       }) {
    auto result = parse<SMSParsedResult, SMSTOResultParser>(c.text);
    ASSERT_EQ(result != nullptr, c.number.has_value()) << c.text;
    if (!result) continue;
    EXPECT_EQ(result->number(), *c.number) << c.text;
    EXPECT_EQ(result->body(), c.body) << c.text;
  }
}

TEST(PrefixParsers, KeepTheRestUnchanged) {
  const auto tel = [](std::string_view text) { return parse<TelParsedResult, TelResultParser>(text); };
  const auto geo = [](std::string_view text) { return parse<GeoParsedResult, GeoResultParser>(text); };
  EXPECT_EQ(tel("TEL:+1 555 0100")->number(), "+1 555 0100");
  EXPECT_EQ(tel("tel:")->number(), "");
  EXPECT_EQ(tel("Tel:%2B1\r\n")->number(), "%2B1\r\n");
  EXPECT_EQ(tel("tel:+49 (0)221 Köln")->number(), "+49 (0)221 Köln");
  EXPECT_EQ(TelResultParser::parsedResultForString("phone:1"), nullptr);
  EXPECT_EQ(TelResultParser::parsedResultForString("te"), nullptr);

  EXPECT_EQ(geo("GEO:35.000000,139.000000")->location(), "35.000000,139.000000");
  EXPECT_EQ(geo("geo:1,2?q=Café")->location(), "1,2?q=Café");
  EXPECT_EQ(GeoResultParser::parsedResultForString("geography"), nullptr);
}

TEST(EmailDoCoMoResultParser, ReadsTheFieldsOfAMATMSG) {
  struct Case {
    const char* text;
    Text to;
    Text subject;
    Text body;
  };
  for (const auto& c : {
           Case{"MATMSG:TO:a@b.c;SUB:Hi;BODY:Text;;", "a@b.c", "Hi", "Text"},
           Case{"MATMSG:TO:a@b.c;;", "a@b.c", none, none},
           Case{"MATMSG:SUB:Hi;BODY:x;;", none, none, none},
           Case{"MATMSG:TO:a@b.c;BODY:line 1\r\nline 2\\;3;;", "a@b.c", none, "line 1\r\nline 2;3"},
           Case{"MATMSG:TO:a@b.c;SUB:;BODY:;;", "a@b.c", "", ""},
           Case{"MATMSG:TO:first@x.y;TO:second@x.y;;", "second@x.y", none, none},
           Case{"matmsg:TO:a@b.c;;", none, none, none},  // the marker is case-sensitive
           Case{"note MATMSG:TO:jürgen@bücher.de;SUB:Grüße;;", "jürgen@bücher.de", "Grüße", none},
       }) {
    auto result = parse<EmailParsedResult, EmailDoCoMoResultParser>(c.text);
    ASSERT_EQ(result != nullptr, c.to.has_value()) << c.text;
    if (!result) continue;
    EXPECT_EQ(result->to(), *c.to) << c.text;
    EXPECT_EQ(result->subject(), c.subject) << c.text;
    EXPECT_EQ(result->body(), c.body) << c.text;
  }
}

TEST(PlainEmailResultParser, TakesMailtoLinksAndBareAddresses) {
  struct Case {
    const char* text;
    Text to;
    Text subject = none;
    Text body = none;
  };
  for (const auto& c : {
           Case{"mailto:bob@example.org?subject=Hi&body=Bye", "bob@example.org", "Hi", "Bye"},
           Case{"MAILTO:a@b.c?Subject=x", "a@b.c", "x"},
           Case{"mailto:a@b.c?body=Line%201%0D%0ALine%202&subject=Gr%C3%BC%C3%9Fe%20%26%20more", "a@b.c",
                "Grüße & more", "Line 1\r\nLine 2"},
           Case{"mailto:a@b.c?cc=c@d.e&bcc=f@g.h&in-reply-to=%3Cx%3E&body=", "a@b.c", none, ""},
           Case{"mailto:?to=a@b.c&subject=1%2B1=2", "a@b.c", "1+1=2"},
           Case{"mailto:a@b.c?to=d@e.f&to=&subject=first&subject=second", "a@b.c,d@e.f", "first"},
           Case{"mailto:%22x%20y%22@b.c?body=a+b#c&subject", "\"x y\"@b.c", none, "a+b#c"},
           Case{"mailto:a@b.c?subject=100%&body=%FF", "a@b.c", "100%", "%FF"},  // kept as written
           Case{"MAILTO:", ""},
           Case{"a@b.c", "a@b.c"},
           Case{"a@b.c?subject=x", "a@b.c?subject=x"},  // only a link has a query
           Case{"x@y.z\n", "x@y.z\n"},
           Case{"x@y.z\r\n", "x@y.z\r\n"},
           Case{"first.last@host", "first.last@host"},  // the "." may stand before the "@"
           Case{"jürgen@bücher.de", "jürgen@bücher.de"},
           Case{"@b.c", none},
           Case{"a@bc", none},
           Case{"a @b.c", none},
           Case{"a@b.c\t", none},
           Case{"a@b.c\u3000", none},
           Case{"", none},
       }) {
    auto result = parse<EmailParsedResult, PlainEmailResultParser>(c.text);
    ASSERT_EQ(result != nullptr, c.to.has_value()) << c.text;
    if (!result) continue;
    EXPECT_EQ(result->to(), *c.to) << c.text;
    EXPECT_EQ(result->subject(), c.subject) << c.text;
    EXPECT_EQ(result->body(), c.body) << c.text;
  }
  EXPECT_FALSE(EmailParsedResult::looksLikeAnEmailAddress(std::nullopt));
}

TEST(BookmarkDoCoMoResultParser, RepairsTheSchemeColon) {
  struct Case {
    const char* text;
    Text urlString;
    Text title;
    Text url;
  };
  for (const auto& c : {
           Case{"MEBKM:TITLE:T;URL:http\u00A5://host;;", "http://host", "T", "http://host"},
           Case{"MEBKM:URL:http?://host/a?:b;;", "http://host/a:b", none, "http://host/a:b"},
           Case{"MEBKM:TITLE:Zoë;URL:http\\://host/a\\;b;;", "http://host/a;b", "Zoë", "http://host/a;b"},
           Case{"MEBKM:URL:host/x;;", "host/x", none, "host/x"},  // not completed with a scheme
           Case{"MEBKM:URL:http://bad host;;", "http://bad host", none, none},
           Case{"MEBKM:TITLE:T;;", none, none, none},
       }) {
    auto result = parse<URIParsedResult, BookmarkDoCoMoResultParser>(c.text);
    ASSERT_EQ(result != nullptr, c.urlString.has_value()) << c.text;
    if (!result) continue;
    EXPECT_EQ(result->urlString(), *c.urlString) << c.text;
    EXPECT_EQ(result->title(), c.title) << c.text;
    EXPECT_EQ(urlText(result->URL()), c.url) << c.text;
  }
}

TEST(URLResultParser, ReadsURLTextsAndAddressesInsideText) {
  struct Case {
    const char* text;
    bool taken;
    Text title;
    Text url;
  };
  for (const auto& c : {
           Case{"URL:Host/Path", true, none, "http://Host/Path"},
           Case{"url:HTTPS://Host/A", true, none, "https://Host/A"},
           Case{"URL:bad host", true, none, none},  // the prefix branch always answers
           Case{"see http://host/a in a sentence", true, "http://host/a", "http://host/a"},
           Case{"ftp://user:pw@files.example.com:21/pub/x.txt", true, "ftp://user:pw@files.example.com:21/pub/x.txt",
                "ftp://user:pw@files.example.com:21/pub/x.txt"},
           // Characters outside ASCII: the host in IDNA, the rest percent-encoded as UTF-8;
           // the address still ends at a blank.
           Case{"Lies http://bücher.de", true, "http://bücher.de", "http://xn--bcher-kva.de"},
           Case{"http://bücher.example/x", true, "http://bücher.example/x", "http://xn--bcher-kva.example/x"},
           Case{"http://example.com/café?q=thé#x", true, "http://example.com/café?q=thé",
                "http://example.com/caf%C3%A9?q=th%C3%A9"},
           Case{"voir http://BÜCHER.example:8080/ä ö", true, "http://BÜCHER.example:8080/ä",
                "http://xn--bcher-kva.example:8080/%C3%A4"},
           Case{"https://例え.jp/パス\u3000next", true, "https://例え.jp/パス",
                "https://xn--r8jz45g.jp/%E3%83%91%E3%82%B9"},
           Case{"http://user:pässword@host/x", true, "http://user:pässword@host/x", "http://user:p%C3%A4ssword@host/x"},
           // A match that would stop inside a host name, or a host that is no IDNA name: no
           // address rather than a shorter host.
           Case{"http://my_host.example/x", false, none, none},
           Case{"http://host%2Eexample/", false, none, none},
           Case{"http://bü\u0080cher.example", false, none, none},
           Case{"http://-bücher.example/", false, none, none},
           Case{"URL:bücher.example/é", true, none, "http://xn--bcher-kva.example/%C3%A9"},
           Case{"line one\r\nhttp://host/b\r\n", true, "http://host/b", "http://host/b"},
           Case{"no address here", false, none, none},
           Case{"http:/host", false, none, none},
       }) {
    auto result = parse<URIParsedResult, URLResultParser>(c.text);
    ASSERT_EQ(result != nullptr, c.taken) << c.text;
    if (!result) continue;
    EXPECT_EQ(result->urlString(), c.text);
    EXPECT_EQ(result->title(), c.title) << c.text;
    EXPECT_EQ(urlText(result->URL()), c.url) << c.text;
  }
}

TEST(URLTOResultParser, SplitsTitleAndAddress) {
  auto home = parse<URIParsedResult, URLTOResultParser>("URLTO:Home:host/x");
  ASSERT_TRUE(home);
  EXPECT_EQ(home->title(), "Home");
  EXPECT_EQ(urlText(home->URL()), "host/x");
  EXPECT_EQ(home->urlString(), "URLTO:Home:host/x");

  auto bad = parse<URIParsedResult, URLTOResultParser>("urlto:Grüße:not a url");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->title(), "Grüße");
  EXPECT_EQ(bad->URL(), none);

  EXPECT_EQ(URLTOResultParser::parsedResultForString("URLTO:NoColon"), nullptr);
  EXPECT_EQ(URLTOResultParser::parsedResultForString("URL:x:y"), nullptr);
}

TEST(TwitterParser, ReadsAnAccountLineAndTheFirstLink) {
  struct Case {
    const char* text;
    Text title;
    Text url;
  };
  for (const auto& c : {
           Case{"@korvix", "korvix", none},
           Case{"@korvix\r\nhttp://twitter.com/korvix", "korvix", "http://twitter.com/korvix"},
           Case{"@korvix\rsee https://example.com/a and http://b.c", "korvix", "https://example.com/a"},
           Case{"@kor_vix1\n", "kor_vix1", none},  // "$" matches before a final line break
           Case{"@korvix\nhttp://twitter.com/korvix", none, none},
           Case{"@korvix now", none, none},
           Case{"@jürgen", none, none},
           Case{"@", none, none},
           Case{"x@korvix", none, none},
       }) {
    auto result = parse<TwitterParsedResult, TwitterParser>(c.text);
    ASSERT_EQ(result != nullptr, c.title.has_value()) << c.text;
    if (!result) continue;
    EXPECT_EQ(result->urlString(), c.text);
    EXPECT_EQ(result->title(), *c.title);
    EXPECT_EQ(urlText(result->URL()), c.url) << c.text;
  }
}

TEST(TextResultParser, TakesAnyText) {
  for (const char* text : {"", "anything", "Grüße\r\n", "\n"}) {
    auto result = parse<TextParsedResult, TextResultParser>(text);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text(), text);
  }
}

}  // namespace
}  // namespace mendaro
