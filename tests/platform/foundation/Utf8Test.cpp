/*
 * Checks the UTF-8 helpers against hand-worked tables: lengths read from one byte, counting and
 * stepping between character starts, prefixes cut on character boundaries, strict validity,
 * encoding one code point, and conversion from named character sets. Most cases use kMixed, whose
 * one- to four-byte characters put every kind of boundary at a known offset.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Utf8.h"

using namespace platform::foundation;

namespace {

// "a" (1 byte), "é" (2), "€" (3), "😀" (4): character starts at 0, 1, 3, 6; 10 bytes.
constexpr std::string_view kMixed = "a\u00E9\u20AC\U0001F600";

// The expected length depends only on the byte's range, not on whether a character could start
// there: continuation bytes 0x80 to 0xBF give 1, and every byte from 0xF0 up, 0xFF included, gives
// 4.
TEST(Utf8Test, CharacterBoundsFromLeadBytes) {
  struct Lead {
    unsigned char byte;
    std::size_t length;
  } const leads[] = {{0x00, 1}, {'a', 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC3, 2},
                     {0xDF, 2}, {0xE2, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xFF, 4}};
  for (const auto& l : leads) EXPECT_EQ(characterLength(static_cast<char>(l.byte)), l.length) << int(l.byte);

  EXPECT_EQ(characterCount(""), 0u);
  EXPECT_EQ(characterCount(kMixed), 4u);
  EXPECT_EQ(characterCount("\x80\x80"), 0u);  // continuation bytes alone start nothing

  // Inside a character, characterStart steps back to its first byte and nextCharacterStart moves
  // on to the next one; on a start, both return the offset itself. At 4, inside "€" (bytes 3 to
  // 5), they give 3 and 6. At 11, past the 10 bytes, both give 10.
  struct Cut {
    std::size_t at;
    std::size_t start;  // characterStart
    std::size_t next;   // nextCharacterStart
  } const cuts[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 3}, {3, 3, 3}, {4, 3, 6}, {5, 3, 6},
                    {6, 6, 6}, {7, 6, 10}, {9, 6, 10}, {10, 10, 10}, {11, 10, 10}};
  for (const auto& c : cuts) {
    EXPECT_EQ(characterStart(kMixed, c.at), c.start) << c.at;
    EXPECT_EQ(nextCharacterStart(kMixed, c.at), c.next) << c.at;
  }
  // No start to step back to: the text's beginning.
  EXPECT_EQ(characterStart("\x80\x80\x80", 2), 0u);
}

TEST(Utf8Test, PrefixEndsBetweenCharacters) {
  struct Case {
    std::string_view text;
    std::size_t most;
    std::string_view prefix;
  } const cases[] = {
      {"", 0, ""},
      {"", 5, ""},
      {"abc", 0, ""},
      {"abc", 2, "ab"},
      {"abc", 9, "abc"},
      {kMixed, 2, "a"},
      {kMixed, 3, "a\u00E9"},
      {kMixed, 5, "a\u00E9"},
      {kMixed, 9, "a\u00E9\u20AC"},
      {kMixed, 10, kMixed},
      {"\u00E9", 1, ""},  // the one character does not fit
  };
  // utf8Prefix keeps the longest run of whole characters within `most` bytes. For kMixed with 5,
  // "€" would end at 6, so only "aé" (3 bytes) is kept.
  for (const auto& c : cases) EXPECT_EQ(utf8Prefix(c.text, c.most), c.prefix) << c.text << " / " << c.most;
}

TEST(Utf8Test, ValidityFollowsTheWellFormedTable) {
  struct Case {
    std::string_view bytes;
    bool valid;
  } const cases[] = {
      {"", true},
      {kMixed, true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xEF\xBF\xBE", true},       // a noncharacter is still a character
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x9F\xBF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xE2\x82", false},          // cut short
      {"\x80", false},
      {"a\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

TEST(Utf8Test, AppendsCodePointsAndReplacesWhatNoTextHolds) {
  struct Case {
    char32_t codePoint;
    std::string_view utf8;
  } const cases[] = {
      {0x00, std::string_view("\0", 1)},
      {0x7F, "\x7F"},
      {0x80, "\u0080"},
      {0x7FF, "\u07FF"},
      {0x800, "\u0800"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\U00010000"},
      {0x10FFFF, "\U0010FFFF"},
      {0xD800, "\uFFFD"},
      {0xDFFF, "\uFFFD"},
      {0x110000, "\uFFFD"},
      {0xFFFFFFFF, "\uFFFD"},
  };
  for (const auto& c : cases) {
    // Starting from "<" checks that appendUtf8 adds to the string rather than replacing it.
    std::string out = "<";
    appendUtf8(out, c.codePoint);
    EXPECT_EQ(out, "<" + std::string(c.utf8)) << static_cast<unsigned>(c.codePoint);
  }
}

TEST(Utf8Test, ReadsOtherCharacterSets) {
  struct Case {
    std::string_view bytes;
    const char* charset;
    std::optional<std::string_view> utf8;
  } const cases[] = {
      {"caf\xE9", "windows-1252", "caf\u00E9"},
      {"\x93quoted\x94 \x80", "windows-1252", "\u201Cquoted\u201D \u20AC"},
      {"\x82\xA0", "Shift_JIS", "\u3042"},
      {std::string_view("\xFF\xFE" "a\0", 4), "UTF-16", "a"},
      {"caf\xE9", "UTF-8", "caf\uFFFD"},  // what cannot be read becomes U+FFFD
      {"", "ISO-8859-1", ""},
      {"abc", "no-such-charset", std::nullopt},
  };
  // An empty optional is expected only for an unknown name; an empty input in a known set gives an
  // empty string.
  for (const auto& c : cases) EXPECT_EQ(utf8FromCharset(c.bytes, c.charset), c.utf8) << c.charset;
}

}  // namespace
