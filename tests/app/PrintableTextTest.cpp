// Texts from outside made fit for one line of the terminal.
#include <gtest/gtest.h>

#include "app/screen/PrintableText.h"

namespace korvix::app {
namespace {

TEST(PrintableTextTest, EscapesControlsAndBrokenUtf8AndCutsWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string printed;
  };
  const auto none = std::string_view::npos;
  const Case cases[] = {
      {"Grüße, 東京 🙂", none, "Grüße, 東京 🙂"},
      {std::string("a\0b\r\n\t\x1B[2J\x7F", 11), none, "a\\x00b\\r\\n\\t\\x1B[2J\\x7F"},
      {"\xC2\x85next line", none, "\\xC2\\x85next line"},  // U+0085, a C1 control
      // Bidi controls would show the rest of the line in another order: U+202E (RLO),
      // U+200F (RLM), U+2066 and U+2069 (isolates), U+061C (ALM). Their neighbours, a
      // zero-width joiner among them, stay as they are.
      {"txt.\u202Eexe", none, "txt.\\xE2\\x80\\xAEexe"},
      {"a\u200Fb\u2066c\u2069\u061Cd", none, "a\\xE2\\x80\\x8Fb\\xE2\\x81\\xA6c\\xE2\\x81\\xA9\\xD8\\x9Cd"},
      {"\u200D\u2065\u202F\u200E", none, "\u200D\u2065\u202F\\xE2\\x80\\x8E"},
      {"ab\u202A", 4, "ab\u2026"},
      // Ill-formed: a lone continuation byte, a lead byte cut short, an overlong form.
      {"\x80 \xE6\x9D \xC0\xAF end", none, "\\x80 \\xE6\\x9D \\xC0\\xAF end"},
      {"exactly ten", 11, "exactly ten"},
      {"one too many", 11, "one too ma\u2026"},
      // Counted in characters, cut between them, never inside one or inside an escape.
      {"ééééé", 3, "éé\u2026"},
      {"🙂🙂🙂", 2, "🙂\u2026"},
      {"ab\x01" "cd", 5, "ab\u2026"},
      {"ab\x01", 6, "ab\\x01"},
      {"", 5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(printableText(c.text, c.limit), c.printed) << c.text;
}

TEST(PrintableTextTest, AnEchoIsQuotedAndShort) {
  EXPECT_EQ(echoed("OK"), "\"OK\"");
  const auto echo = echoed(std::string(1'000'000, 'x'));
  EXPECT_EQ(echo, "\"" + std::string(kEchoLength - 1, 'x') + "\u2026\"");
}

}  // namespace
}  // namespace korvix::app
