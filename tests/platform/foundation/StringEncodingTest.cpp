#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/StringEncoding.h"

namespace platform::foundation {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct EncodingCase {
  std::string_view name;
  std::string text;
  StringEncoding encoding;
  std::optional<Bytes> strict;  // without lossy conversion
  Bytes lossy;
};

TEST(StringEncodingTest, ConvertsWhatTheEncodingHoldsAndReplacesTheRestWhenAllowed) {
  const EncodingCase cases[] = {
      {"empty", "", StringEncoding::ASCII, Bytes{}, Bytes{}},
      {"ASCII", "Doe;John\r\n", StringEncoding::ASCII, Bytes{'D', 'o', 'e', ';', 'J', 'o', 'h', 'n', '\r', '\n'},
       Bytes{'D', 'o', 'e', ';', 'J', 'o', 'h', 'n', '\r', '\n'}},
      {"NUL is a character like any other", std::string("a\0b", 3), StringEncoding::ASCII, Bytes{'a', 0, 'b'},
       Bytes{'a', 0, 'b'}},
      {"Latin-1 letter in ASCII", "J\u00fcrgen", StringEncoding::ASCII, std::nullopt,
       Bytes{'J', '?', 'r', 'g', 'e', 'n'}},
      {"Latin-1", "J\u00fcrgen \u00ff", StringEncoding::ISOLatin1, Bytes{'J', 0xFC, 'r', 'g', 'e', 'n', ' ', 0xFF},
       Bytes{'J', 0xFC, 'r', 'g', 'e', 'n', ' ', 0xFF}},
      {"euro sign in Latin-1", "5\u20ac", StringEncoding::ISOLatin1, std::nullopt, Bytes{'5', '?'}},
      // A character outside the BMP is one character, so one "?".
      {"emoji in ASCII", "a\U0001F600b", StringEncoding::ASCII, std::nullopt, Bytes{'a', '?', 'b'}},
      {"UTF-8", "\u00e9\u20ac\U0001F600", StringEncoding::UTF8,
       Bytes{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80},
       Bytes{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}},
      {"Shift_JIS", "\u65e5\u672cA", StringEncoding::ShiftJIS, Bytes{0x93, 0xFA, 0x96, 0x7B, 'A'},
       Bytes{0x93, 0xFA, 0x96, 0x7B, 'A'}},
      {"Hangul in Shift_JIS", "A\ud55c", StringEncoding::ShiftJIS, std::nullopt, Bytes{'A', '?'}},
      // What the QR code screen encodes: the caller puts the byte-order mark in front for UTF-8.
      {"ASCII in UTF-8", "abc", StringEncoding::UTF8, Bytes{'a', 'b', 'c'}, Bytes{'a', 'b', 'c'}},
      {"ASCII in Shift_JIS", "abc", StringEncoding::ShiftJIS, Bytes{'a', 'b', 'c'}, Bytes{'a', 'b', 'c'}},
      {"empty in UTF-8", "", StringEncoding::UTF8, Bytes{}, Bytes{}},
      {"empty in Shift_JIS", "", StringEncoding::ShiftJIS, Bytes{}, Bytes{}},
      {"Japanese in Shift_JIS", "\u65e5\u672c\u8a9e", StringEncoding::ShiftJIS,
       Bytes{0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}, Bytes{0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}},
      // ICU's Shift_JIS table has no euro sign and no emoji.
      {"euro sign in Shift_JIS", "\u65e5\u20ac", StringEncoding::ShiftJIS, std::nullopt, Bytes{0x93, 0xFA, '?'}},
      {"emoji in Shift_JIS", "a\U0001F600", StringEncoding::ShiftJIS, std::nullopt, Bytes{'a', '?'}},
      // Bytes that are not UTF-8 are no character of any encoding.
      {"broken UTF-8", "a\xC3(b", StringEncoding::UTF8, std::nullopt, Bytes{'a', '?', '(', 'b'}},
      {"broken UTF-8 to Latin-1", "\xFF", StringEncoding::ISOLatin1, std::nullopt, Bytes{'?'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dataUsingEncoding(c.text, c.encoding), c.strict);
    EXPECT_EQ(dataUsingEncoding(c.text, c.encoding, true), c.lossy);
  }
}

TEST(StringEncodingTest, EncodingsCarryThePlatformsNumbers) {
  // Callers may hold an encoding as the platform's plain number.
  EXPECT_EQ(static_cast<unsigned>(StringEncoding::UTF8), 4u);
  EXPECT_EQ(static_cast<unsigned>(StringEncoding::ShiftJIS), 8u);
  EXPECT_EQ(static_cast<unsigned>(StringEncoding::ASCII), 1u);
  EXPECT_EQ(static_cast<unsigned>(StringEncoding::ISOLatin1), 5u);
}

TEST(StringEncodingTest, LongTextsFitTheirBuffers) {
  // Three-byte characters in Shift_JIS's two-byte form, and many replacements: the
  // output buffer must be sized for the worst case, not the input's length.
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "\u65e5\U0001F600";
  const auto lossy = dataUsingEncoding(text, StringEncoding::ShiftJIS, true);
  ASSERT_TRUE(lossy.has_value());
  ASSERT_EQ(lossy->size(), 5000u * 3);
  EXPECT_EQ((Bytes(lossy->begin(), lossy->begin() + 6)), (Bytes{0x93, 0xFA, '?', 0x93, 0xFA, '?'}));
  EXPECT_EQ(dataUsingEncoding(text, StringEncoding::UTF8)->size(), text.size());
}

}  // namespace
}  // namespace platform::foundation
