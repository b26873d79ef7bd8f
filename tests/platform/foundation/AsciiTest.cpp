#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Ascii.h"

using namespace platform::foundation;

namespace {

// Formats' words follow ASCII's rules only: a byte outside ASCII is never folded, so
// neither the Kelvin sign nor a dotted capital I nor a Latin-1 byte matches a letter.
TEST(AsciiTest, CaseRulesTouchAsciiLettersOnly) {
  EXPECT_EQ(asciiLowercased("VCARD Item1.TEL;Type=Cell \u00C9\u0130\xC9"), "vcard item1.tel;type=cell \u00C9\u0130\xC9");
  EXPECT_EQ(asciiUppercased("begin:vevent \u00E9\u0131\xE9@[`{"), "BEGIN:VEVENT \u00E9\u0131\xE9@[`{");

  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  } const cases[] = {
      {"", "", true},
      {"UTF-8", "utf-8", true},
      {"Example.COM", "example.com", true},
      {"utf-8", "utf-8 ", false},
      {"@", "`", false},   // one apart from "A" and "a", but no letters
      {"[", "{", false},
      {"\u212A", "k", false},  // Kelvin sign
      {"\u0130", "i", false},
      {"\xC9", "\xE9", false},  // Latin-1 capital and small E acute
      {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true},
      {std::string_view("a\0b", 3), std::string_view("A\0C", 3), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(equalsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(AsciiTest, PrefixAndSearchIgnoreAsciiCase) {
  EXPECT_TRUE(startsWithIgnoringAsciiCase("Data:image/jpeg", "data:"));
  EXPECT_TRUE(startsWithIgnoringAsciiCase("tel", ""));
  EXPECT_FALSE(startsWithIgnoringAsciiCase("te", "tel"));
  EXPECT_FALSE(startsWithIgnoringAsciiCase("\u212Ael", "kel"));

  EXPECT_EQ(findIgnoringAsciiCase("x\r\nbegin:VEvent\r\n", "BEGIN:VEVENT"), 3u);
  EXPECT_EQ(findIgnoringAsciiCase("abc", ""), 0u);
  EXPECT_EQ(findIgnoringAsciiCase("", ""), 0u);
  EXPECT_EQ(findIgnoringAsciiCase("", "a"), std::nullopt);
  EXPECT_EQ(findIgnoringAsciiCase("<TITLE", "<title>"), std::nullopt);
  // The offset is the text's own: no folding changes a length.
  EXPECT_EQ(findIgnoringAsciiCase("\u0130\u0130<Meta", "<meta"), 4u);
}

TEST(AsciiTest, HexDigitsBothWays) {
  const std::string_view digits = "0123456789abcdefABCDEF";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    EXPECT_EQ(hexValue(digits[i]), i < 16 ? static_cast<int>(i) : static_cast<int>(i) - 6) << digits[i];
  }
  for (const char c : std::string_view("gG/:@`xX \0\xFF", 12)) EXPECT_EQ(hexValue(c), -1) << int(c);

  std::string out = "%";
  for (const int byte : {0x00, 0x0A, 0x7F, 0xA0, 0xFF}) appendHexByte(out, static_cast<std::uint8_t>(byte));
  EXPECT_EQ(out, "%000A7FA0FF");
  for (int byte = 0; byte < 256; ++byte) {
    std::string two;
    appendHexByte(two, static_cast<std::uint8_t>(byte));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(hexValue(two[0]) * 16 + hexValue(two[1]), byte);
  }
}

}  // namespace
