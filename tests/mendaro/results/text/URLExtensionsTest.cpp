/*
 * Checks the URL and HTML text helpers: the scheme fix-up of massagedURLString, the URI check of
 * looksLikeAURI, and the three-entry HTML entity tables and the one-level escaping built on them.
 */
#include <gtest/gtest.h>

#include "mendaro/results/text/HTMLExtensions.h"
#include "mendaro/results/text/ZXingURLExtensions.h"

namespace mendaro {
namespace {

TEST(MassagedURLString, CompletesOrLowersOnlyTheScheme) {
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const auto& c :
       {Case{"host/path", "http://host/path"}, Case{"", "http://"}, Case{"Mailto:x", "mailto:x"},
        Case{"HTTP://Host/A", "http://Host/A"}, Case{"ÄBC:Rest:More", "äbc:Rest:More"}, Case{":x", ":x"}}) {
    EXPECT_EQ(ZXingURLExtensions::massagedURLString(c.text), c.expected) << c.text;
  }
}

TEST(LooksLikeAURI, NeedsAColonAndNoSpaceOrTab) {
  using ZXingURLExtensions::looksLikeAURI;
  EXPECT_TRUE(looksLikeAURI("a:b"));
  EXPECT_TRUE(looksLikeAURI("a:b\nc"));  // line breaks are not whitespace here
  EXPECT_FALSE(looksLikeAURI("a: b"));
  EXPECT_FALSE(looksLikeAURI("a:\tb"));
  // A no-break space counts as a space here, unlike a line feed.
  EXPECT_FALSE(looksLikeAURI("a:\u00A0b"));
  EXPECT_FALSE(looksLikeAURI("ab"));
  EXPECT_FALSE(looksLikeAURI(""));
}

TEST(HTMLEntities, EscapeAndUnescapeExactlyOneLevel) {
  using namespace HTMLExtensions;
  EXPECT_EQ(htmlUnescapedString("&lt;b&gt;"), "<b>");
  EXPECT_EQ(htmlEscapedString("a<b"), "a&lt;b");
  EXPECT_EQ(htmlEscapedString("a & <b>"), "a &amp; &lt;b&gt;");
  // Unescaping replaces each entity once, so an escaped entity decodes to the entity text, not to
  // its character.
  EXPECT_EQ(htmlUnescapedString("&amp;lt;"), "&lt;");
  EXPECT_EQ(htmlUnescapedString(htmlEscapedString("x&y<z>&amp;")), "x&y<z>&amp;");
  EXPECT_EQ(htmlEscapes().size(), 3u);
  EXPECT_EQ(htmlUnescapes().size(), 3u);
}

}  // namespace
}  // namespace mendaro
