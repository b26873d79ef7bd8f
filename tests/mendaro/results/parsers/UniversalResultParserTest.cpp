#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "../ResultTestSupport.h"
#include "mendaro/results/parsed/EmailParsedResult.h"
#include "mendaro/results/parsed/TextParsedResult.h"
#include "mendaro/results/parsed/TwitterParsedResult.h"
#include "mendaro/results/parsed/URIParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"

namespace mendaro {
namespace {

using testing::parsedAs;

TEST(UniversalResultParser, AsksItsParsersInChainOrder) {
  std::vector<std::string> names;
  for (const auto& parser : UniversalResultParser::parsers()) names.emplace_back(parser.name);
  const std::vector<std::string> expected{"vEventResultParser",
                                          "TwitterParser",
                                          "vCardParser",
                                          "SMSResultParser",
                                          "TelResultParser",
                                          "SMSTOResultParser",
                                          "MeCardParser",
                                          "MemoryCardParser",
                                          "EmailDoCoMoResultParser",
                                          "PlainEmailResultParser",
                                          "BookmarkDoCoMoResultParser",
                                          "GeoResultParser",
                                          "URLResultParser",
                                          "URLTOResultParser",
                                          "TextResultParser"};
  EXPECT_EQ(names, expected);
}

TEST(UniversalResultParser, GivesEachTextToTheEarliestParserThatTakesIt) {
  struct Case {
    const char* text;
    const char* kind;
  };
  for (const auto& c : {
           Case{"", "TextParsedResult"},
           Case{"@korvix\r\nhttp://example.com/x", "TwitterParsedResult"},
           Case{"@korvix\nhttp://example.com/x", "URIParsedResult"},
           Case{"sms:123?body=http://example.com/", "SMSParsedResult"},
           Case{"tel:http://example.com/", "TelParsedResult"},
           Case{"SMSTO:1:mail me at a@b.c", "SMSParsedResult"},
           Case{"MECARD:N:Doe,John;EMAIL:a@b.c;URL:http://example.com/;;", "BusinessCardParsedResult"},
           Case{"MEMORY:\r\nNAME1:Doe John\r\nMAIL1:a@b.c\r\n", "BusinessCardParsedResult"},
           Case{"MECARD:TEL:1;URL:http://example.com/;;", "URIParsedResult"},
           Case{"MATMSG:TO:a@b.c;BODY:http://example.com/;;", "EmailParsedResult"},
           Case{"MATMSG:SUB:no recipient;BODY:http://example.com/;;", "URIParsedResult"},
           Case{"mailto:a@b.c?body=http://example.com/", "EmailParsedResult"},
           Case{"MEBKM:TITLE:T;URL:http://example.com/;;", "URIParsedResult"},
           Case{"geo:1,2 http://example.com/", "GeoParsedResult"},
           Case{"URLTO:Home:http://host/x", "URIParsedResult"},
           Case{"URLTO:Home:host/x", "URIParsedResult"},
           Case{"Grüße aus Köln\r\n", "TextParsedResult"},
           Case{"4006381333931", "TextParsedResult"},
       }) {
    const auto result = UniversalResultParser::parsedResultForString(c.text);
    ASSERT_TRUE(result) << c.text;
    EXPECT_EQ(result->className(), c.kind) << c.text;
  }
}

TEST(UniversalResultParser, HandsOverTheTextUntouched) {
  EXPECT_EQ(parsedAs<TextParsedResult>("")->text(), "");
  EXPECT_EQ(parsedAs<TextParsedResult>("  padded  ")->text(), "  padded  ");
  // URLTO with an address inside goes to the earlier address reader, whole.
  const auto urlto = parsedAs<URIParsedResult>("URLTO:Home:http://host/x");
  EXPECT_EQ(urlto->urlString(), "URLTO:Home:http://host/x");
  EXPECT_EQ(urlto->title(), "http://host/x");
  EXPECT_EQ(parsedAs<URIParsedResult>("URLTO:Home:host/x")->title(), "Home");
  EXPECT_EQ(parsedAs<TwitterParsedResult>("@korvix\r\nhttp://example.com/x")->title(), "korvix");
  EXPECT_EQ(parsedAs<EmailParsedResult>("x@y.z\n")->to(), "x@y.z\n");
}

TEST(ResultParserRegistry, HoldsTheChainsParsersInNoOrder) {
  const auto registry = ResultParser::resultParsers();
  std::set<std::string_view> registered, chained;
  for (const auto& parser : registry) registered.insert(parser.name);
  for (const auto& parser : UniversalResultParser::parsers()) chained.insert(parser.name);
  EXPECT_EQ(registered, chained);

  // Registering a class again changes nothing.
  ResultParser::registerResultParserClass(UniversalResultParser::parsers().front());
  EXPECT_EQ(ResultParser::resultParsers().size(), registry.size());

  // Its own dispatch answers, though not always as the chain does.
  const auto anyText = ResultParser::parsedResultForString("plain words");
  ASSERT_TRUE(anyText);
  EXPECT_EQ(anyText->className(), "TextParsedResult");
  const auto tel = ResultParser::parsedResultForString("tel:1");
  ASSERT_TRUE(tel);
  EXPECT_TRUE(tel->className() == "TelParsedResult" || tel->className() == "TextParsedResult");
}

}  // namespace
}  // namespace mendaro
