/*
 * Checks wrappedText, which breaks text into lines of at most a given width and can cut it short.
 * It breaks after spaces or, failing that, at the width, and keeps the text's own line breaks. It
 * shows other control characters as escapes that are never split across lines.
 */
#include "app/screen/WrappedText.h"

#include <gtest/gtest.h>

#include <string>

namespace korvix::app {
namespace {

TEST(WrappedTextTest, BreaksAfterSpacesOrAtTheWidthAndKeepsItsOwnLineBreaks) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string shown;
  } const cases[] = {
      {"", 10, ""},
      {"short", 10, "short"},
      {"one two three four", 10, "one two \nthree four"},
      {"abcdefghijklmnop", 10, "abcdefghij\nklmnop"},
      {"line\r\nnext\nlast\n", 10, "line\nnext\nlast\n"},
      {"lone\rcarriage", 20, "lone\\rcarriage"},
      // Escapes and characters are never split: "\x1B" takes four columns.
      {"abcdefgh\x1B", 10, "abcdefgh\n\\x1B"},
      {"\u00E9\u00E9\u00E9\u00E9\u00E9", 3, "\u00E9\u00E9\u00E9\n\u00E9\u00E9"},
      {"a\tb", 10, "a\\tb"},
  };
  // Each case's text is printed on failure, so a broken case can be told from the others.
  for (const auto& c : cases) EXPECT_EQ(wrappedText(c.text, c.width), c.shown) << c.text;
}

TEST(WrappedTextTest, AHugeTextEndsWithHowMuchIsNotShown) {
  const std::string text(100, 'x');
  // With a limit of 90, lines of 40, 40 and 10 characters are shown, and the 10 characters left of
  // the 100 are reported on a last line.
  EXPECT_EQ(wrappedText(text, 40, 90), std::string(40, 'x') + "\n" + std::string(40, 'x') + "\n" +
                                           std::string(10, 'x') + "\n(10 more characters not shown)");
  // A limit equal to the text's length cuts nothing, and a width of 200 needs no break.
  EXPECT_EQ(wrappedText(text, 200, 100), text);
}

}  // namespace
}  // namespace korvix::app
