#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Text.h"
#include "platform/foundation/Utf8.h"

using namespace platform::foundation;
using namespace std::string_literals;

namespace {

TEST(TextTest, Utf16LengthCountsSurrogatePairsTwice) {
  struct Case {
    std::string_view text;
    std::size_t length;
  } const cases[] = {
      {"", 0},
      {"a", 1},
      {"\u00E9", 1},      // two UTF-8 bytes, one unit
      {"\u20AC", 1},      // three UTF-8 bytes, one unit
      {"\U0001F600", 2},  // four UTF-8 bytes, a surrogate pair
      {"a\U0001F600\u00E9", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16Length(c.text), c.length) << c.text;
}

TEST(TextTest, Utf16PrefixNeverSplitsASurrogatePair) {
  struct Case {
    std::string_view text;
    std::size_t limit;
    std::string_view prefix;
  } const cases[] = {
      {"", 3, ""},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {"abc", 0, ""},
      {"\u00E9\u00E9\u00E9", 2, "\u00E9\u00E9"},
      {"ab\U0001F600", 3, "ab"},         // the pair would straddle the limit: dropped whole
      {"ab\U0001F600", 4, "ab\U0001F600"},
      {"\U0001F600x", 1, ""},
      {"\U0001F600\U0001F600", 3, "\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16Prefix(c.text, c.limit), c.prefix) << c.text << " " << c.limit;
}

TEST(TextTest, CaseInsensitivePrefixFoldsFullyAndRestStartsAfterMatchedCharacters) {
  struct Case {
    std::string_view text;
    std::string_view prefix;
    std::optional<std::string_view> rest;
  } const cases[] = {
      {"TEL:+1", "tel:", "+1"},
      {"tel:+1", "TEL:", "+1"},
      {"xtel:+1", "tel:", std::nullopt},  // only at position 0
      {"te", "tel:", std::nullopt},       // text shorter than the prefix
      {"abc", "", "abc"},
      {"", "", ""},
      {"", "a", std::nullopt},
      // KELVIN SIGN folds to "k" but takes three bytes: the rest must skip all three.
      {"\u212A"
       "ey",
       "k", "ey"},
      {"key", "\u212A", "ey"},
      // Multi-character folds on either side.
      {"STRASSE", "stra\u00DF", "E"},
      {"stra\u00DFe", "STRASS", "e"},
      // A prefix may not end in the middle of one character's folding.
      {"\u00DF"
       "x",
       "s", std::nullopt},
      {"\u00C9COLE", "\u00E9c", "OLE"},
      {"MAILTO:\u00DCn\u00EFc\u00F8d\u00E9", "mailto:", "\u00DCn\u00EFc\u00F8d\u00E9"},
      {"SMSTO:\U0001F600", "smsto:", "\U0001F600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" prefix \"" << c.prefix << "\"");
    EXPECT_EQ(restAfterCaseInsensitivePrefix(c.text, c.prefix), c.rest);
    EXPECT_EQ(hasPrefixCaseInsensitive(c.text, c.prefix), c.rest.has_value());
  }
}

TEST(TextTest, WhitespaceIsSpaceSeparatorsAndTabButNotLineBreaks) {
  struct Case {
    char32_t c;
    bool whitespace;
  } const cases[] = {
      {U' ', true},       {U'\t', true},      {U'\u00A0', true},  {U'\u1680', true},
      {U'\u2003', true},  {U'\u202F', true},  {U'\u3000', true},  {U'\n', false},
      {U'\r', false},     {U'\v', false},     {U'\f', false},     {U'\u0085', false},
      {U'\u2028', false}, {U'\u2029', false}, {U'\u200B', false},  // zero width space is a format character, not a
                                                                   // separator
      {U'\uFEFF', false}, {U'a', false},      {U'\0', false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isWhitespace(c.c), c.whitespace) << "U+" << std::hex << static_cast<unsigned>(c.c);
  }
}

TEST(TextTest, ContainsWhitespaceScansWholeUtf8Text) {
  struct Case {
    std::string_view text;
    bool expected;
  } const cases[] = {
      {"", false},
      {"abc", false},
      {"a b", true},
      {"a\tb", true},
      {"a\u3000b", true},
      {"\u00E9\u00A0", true},
      {"a\nb\r\n\u2028", false},
      {"\xC3 x", true},  // a broken sequence does not hide the space after it
  };
  for (const auto& c : cases) EXPECT_EQ(containsWhitespace(c.text), c.expected) << c.text;
}

TEST(TextTest, LowercasedUsesUnicodeRootLocale) {
  struct Case {
    std::string_view text;
    std::string_view lower;
  } const cases[] = {
      {"", ""},
      {"ABC def", "abc def"},
      {"\u00C4B", "\u00E4b"},
      {"I", "i"},                                                // not the Turkish dotless i
      {"\u0130", "i\u0307"},                                     // capital I with dot keeps its dot as a mark
      {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},  // final sigma
      {"\U00010400", "\U00010428"},                              // outside the BMP
  };
  for (const auto& c : cases) EXPECT_EQ(lowercased(c.text), c.lower) << c.text;
}

TEST(TextTest, PercentDecodedGivesValidUtf8OrNone) {
  struct Case {
    std::string_view text;
    std::optional<std::string> decoded;
  } const cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a%20b", "a b"},
      {"a+b", "a+b"},
      {"%C3%a9", "\u00E9"},  // either case of hex digit
      {"%F0%9F%98%80", "\U0001F600"},
      {"\u00E9%21", "\u00E9!"},  // raw UTF-8 passes through
      {"%2541", "%41"},          // decoded once only
      {"%00", "\0"s},
      {"%", std::nullopt},
      {"100%", std::nullopt},
      {"%4", std::nullopt},
      {"a%4", std::nullopt},
      {"%zz", std::nullopt},
      {"%4g", std::nullopt},
      {"%C3", std::nullopt},  // truncated sequence
      {"%FF", std::nullopt},
      {"%C0%80", std::nullopt},     // overlong
      {"%ED%A0%80", std::nullopt},  // encoded surrogate
      {"\xE9", std::nullopt},       // raw Latin-1 byte
  };
  for (const auto& c : cases) EXPECT_EQ(percentDecoded(c.text), c.decoded) << c.text;
}

TEST(PercentEscaped, EscapesWhatMayNotStandInAURL) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  for (const auto& c : {Case{"35.000000,139.000000", "35.000000,139.000000"}, Case{"a b", "a%20b"},
                        Case{"Grüße", "Gr%C3%BC%C3%9Fe"}, Case{"100%", "100%25"}, Case{"a;b&c=d?e#f", "a;b&c=d?e#f"},
                        Case{"<\"|>{}[]^`", "%3C%22%7C%3E%7B%7D%5B%5D%5E%60"}, Case{"", ""}}) {
    EXPECT_EQ(percentEscaped(c.text), c.escaped) << c.text;
    EXPECT_EQ(percentDecoded(percentEscaped(c.text)), c.text);
  }
}

TEST(AddingPercentEscapes, KeepsTheReservedCharactersButEscapesTheNumberSign) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  for (const auto& c : {Case{"a b&c", "a%20b&c"}, Case{"-_.!~*'()", "-_.!~*'()"}, Case{";/?:@&=+$,", ";/?:@&=+$,"},
                        Case{"#tag 100%", "%23tag%20100%25"}, Case{"\u00e9\U0001F600", "%C3%A9%F0%9F%98%80"},
                        Case{"line\nnext", "line%0Anext"}}) {
    EXPECT_EQ(addingPercentEscapes(c.text), c.escaped) << c.text;
  }
}

// The kept set is ASCII's only, and a space is "+" only when asked, as forms send it.
TEST(PercentEncoded, KeepsLettersDigitsAndTheSetGiven) {
  struct Case {
    std::string_view text;
    std::string_view kept;
    SpaceAsPlus spaceAsPlus;
    std::string_view encoded;
  } const cases[] = {
      {"", "", SpaceAsPlus::No, ""},
      {"Az09 -._~", "", SpaceAsPlus::No, "Az09%20%2D%2E%5F%7E"},
      {"Az09 -._~", "-._~", SpaceAsPlus::No, "Az09%20-._~"},
      {"Az09 -._~", "-._~", SpaceAsPlus::Yes, "Az09+-._~"},
      {"a+b c", "-._~", SpaceAsPlus::Yes, "a%2Bb+c"},  // a plus that was typed stays apart
      {"a b", " ", SpaceAsPlus::Yes, "a b"},        // a kept space stays a space
      {"\xC3\xBC!", "!\xC3\xBC", SpaceAsPlus::No, "%C3%BC!"},
      {std::string_view("\0\x7F\xFF", 3), "", SpaceAsPlus::Yes, "%00%7F%FF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percentEncoded(c.text, c.kept, c.spaceAsPlus), c.encoded) << c.text << " / " << c.kept;
  }
}

TEST(QueryComponentEscaped, KeepsOnlyTheUnreservedCharacters) {
  struct Case {
    std::string text;
    const char* escaped;
  };
  const Case cases[] = {
      {"AT&T", "AT%26T"},
      {"C#", "C%23"},
      {"1+1", "1%2B1"},
      {"a=b/c?d", "a%3Db%2Fc%3Fd"},
      {"Az09-._~", "Az09-._~"},
      {"a b", "a%20b"},
      {"Grüße", "Gr%C3%BC%C3%9Fe"},
      {"100%", "100%25"},
      {"line\nbreak", "line%0Abreak"},
      {std::string("nul\0", 4), "nul%00"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(queryComponentEscaped(c.text), c.escaped) << c.text;
    EXPECT_EQ(percentDecoded(queryComponentEscaped(c.text)), c.text);
  }
}

TEST(ValidUtf8, ReplacesEachByteOutsideAWellFormedCharacter) {
  const std::string r = "\uFFFD";
  struct Case {
    std::string text;
    std::string valid;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"Grüße \u20AC \U0001F600", "Grüße \u20AC \U0001F600"},
      {"\uFFFD", "\uFFFD"},  // a replacement character that was there stays one
      {"a\xFF" "b", "a" + r + "b"},
      {"J\xFF\xC3rg", "J" + r + r + "rg"},     // a lead byte without its continuation
      {"\xE9t\xE9", r + "t" + r},                // Latin-1 bytes
      {"\xC0\x80", r + r},                       // overlong NUL
      {"\xE0\x80\xAF", r + r + r},               // overlong slash
      {"\xED\xA0\x80", r + r + r},               // encoded surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},       // above U+10FFFF
      {"\xF5\xF8\xFE", r + r + r},               // bytes that never start a character
      {"\xE2\x82", r + r},                       // cut short at the end
      {"\xE2\x82x", r + r + "x"},                // cut short in the middle
      {"\x80\xBF", r + r},                       // stray continuation bytes
      {"\xF0\x9F\x98\x80\x80", "\U0001F600" + r},  // one continuation byte too many
      {"a\0b"s, "a\0b"s},                          // NUL is a character
  };
  for (const auto& c : cases) EXPECT_EQ(validUtf8(c.text), c.valid) << ::testing::PrintToString(c.text);
}

TEST(FixedNotation, WritesAsPercentFDoesWithAPointWhateverTheLocale) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {35.5, 6, "35.500000"},
      {139.25, 6, "139.250000"},
      {-33.75, 6, "-33.750000"},
      {0, 6, "0.000000"},
      {-0.0, 6, "-0.000000"},
      {51.5074456, 6, "51.507446"},  // rounded, not cut
      {-0.1277583, 6, "-0.127758"},
      {0.0000005, 6, "0.000000"},     // the nearest double lies just below the half
      {179.9999999, 6, "180.000000"},
      {1e20, 6, "100000000000000000000.000000"},
      {2.5, 0, "2"},  // to even, as printf does
      {0.01, 2, "0.01"},
      {std::numeric_limits<double>::infinity(), 6, "inf"},
      {-std::numeric_limits<double>::infinity(), 6, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), 6, "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixedNotation(c.value, c.decimals), c.text) << c.value;
  EXPECT_EQ(fixedNotation(1.5), "1.500000");
  // The largest number fits, with its 309 digits.
  EXPECT_EQ(fixedNotation(1.7976931348623157e308).size(), 309U + 7U);
}

}  // namespace

