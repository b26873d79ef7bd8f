/*
 * Checks HTMLText's two jobs. The first is extracting a page's title as plain text. The second is
 * finding a body's declared character set and converting the body to UTF-8. Each test runs a table
 * of inputs against expected outputs and traces the input on failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/services/HTMLText.h"

namespace platform::services {
namespace {

TEST(HTMLText, TitleIsTheFirstTitleElementDecodedAndCollapsed) {
  struct Case {
    const char* html;
    const char* title;
  };
  // Tag names match regardless of case but only as whole names, so <titles> is skipped. Known
  // entities and numeric references are decoded, whitespace runs collapse and the ends are
  // trimmed. Unknown or malformed references stay as written. &#1114112; (0x110000, one past the
  // last code point) becomes U+FFFD, and an unclosed title runs to the end of the input.
  const Case cases[] = {
      {"<html><head><title>Fish &amp; Chips</title></head></html>", "Fish & Chips"},
      {"<TITLE lang=\"en\">\n  Two\t words  \n</TITLE>", "Two words"},
      {"<titles>no</titles><title>yes</title>", "yes"},
      {"<title>&lt;b&gt; &quot;q&quot; &#39;s&#39; &#x41;&#66; caf&#233; &nbsp;x</title>",
       "<b> \"q\" 's' AB caf\u00e9 \u00a0x"},
      {"<title>&unknown; & alone &#xZZ; &#1114112;</title>", "&unknown; & alone &#xZZ; \ufffd"},
      {"<title>unterminated", "unterminated"},
      {"<title></title>", ""},
      {"<p>no title here</p>", ""},
      // Letters whose lower case is longer than they are ("\u0130" is two bytes, "i\u0307" three)
      // before and inside the title.
      {"<html lang=\"tr\"><head><meta name=\"description\" content=\"\u0130stanbul ve \u0130zmir\">"
       "<title>Haberler</title></head></html>",
       "Haberler"},
      {"<TITLE>\u0130STANBUL \u0130\u00e7in \u0131\u015f\u0131k</TITLE><p>\u0130</p>",
       "\u0130STANBUL \u0130\u00e7in \u0131\u015f\u0131k"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(HTMLText::title(c.html), c.title);
  }
}

TEST(HTMLText, BodiesInADeclaredCharacterSetBecomeUTF8) {
  // "日本" in Shift_JIS.
  const std::string sjis = "\x93\xfa\x96\x7b";
  struct Case {
    std::string body;
    const char* contentType;
    const char* charset;
    std::string utf8;
  };
  // The Content-Type field is read first, then a meta charset or http-equiv tag, and the returned
  // label is lower-cased. An unknown label is still returned, but the body is read as
  // Windows-1252, so the byte 0xFF becomes U+00FF.
  const Case cases[] = {
      {"<title>" + sjis + "</title>", "text/html; charset=Shift_JIS", "shift_jis", "<title>\u65e5\u672c</title>"},
      {"<meta charset=\"shift_jis\"><title>" + sjis + "</title>", "text/html", "shift_jis",
       "<meta charset=\"shift_jis\"><title>\u65e5\u672c</title>"},
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">" + sjis, "", "shift_jis",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">\u65e5\u672c"},
      {"caf\xe9", "text/plain; charset=\"ISO-8859-1\"", "iso-8859-1", "caf\u00e9"},
      // The field wins over the page.
      {"<meta charset=shift_jis>\u00e9", "text/html; charset=utf-8", "utf-8", "<meta charset=shift_jis>\u00e9"},
      // Latin-1 and ASCII labels read as Windows-1252, whose 0x80-0x9F are printable.
      {"\x93quoted\x94 \x80", "text/html; charset=ISO-8859-1", "iso-8859-1", "\u201cquoted\u201d \u20ac"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\x96\xe9", "text/html",
       "windows-1252", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\u2013\u00e9"},
      {"<meta charset=us-ascii>\x80", "", "us-ascii", "<meta charset=us-ascii>\u20ac"},
      // Undeclared: UTF-8 stays, anything else is read as Windows-1252.
      {"caf\u00e9", "text/html", "", "caf\u00e9"},
      {"no declaration \xff \x80", "text/html", "", "no declaration \u00ff \u20ac"},
      {"unknown \xff", "text/html; charset=x-no-such-set", "x-no-such-set", "unknown \u00ff"},
      // Declared UTF-8 that is not: what cannot be read shows as U+FFFD.
      {"caf\xe9", "text/html; charset=utf-8", "utf-8", "caf\ufffd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType);
    // Both functions get the same body and field, so each case checks that the reported label and
    // the conversion agree.
    EXPECT_EQ(HTMLText::declaredCharset(c.body, c.contentType), c.charset);
    EXPECT_EQ(HTMLText::utf8Body(c.body, c.contentType), c.utf8);
  }
}

}  // namespace
}  // namespace platform::services
