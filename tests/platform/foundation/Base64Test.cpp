/*
 * Checks the Base64 encoder's layouts and the decoder's leniency against tables of cases, then
 * round-trips data of many lengths through every mix of width and indent. A layout's width splits
 * the text into CRLF-ended lines, and its indent puts leading spaces on the lines. A reading
 * chooses the accepted alphabet and whether a foreign character is skipped or fails the whole
 * decode.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Base64.h"

using namespace platform::foundation;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Test, EncodesOnOneLineOrInIndentedLines) {
  // A default layout {} gives one unindented line with no break. A width of 0 also keeps one line,
  // but the indent still applies, even to empty data.
  struct Case {
    std::string_view data;
    Base64Layout layout;
    std::string_view expected;
  } const cases[] = {
      {"", {}, ""},
      {"f", {}, "Zg=="},
      {"fo", {}, "Zm8="},
      {"foobar", {}, "Zm9vYmFy"},
      {"\xFB\xFF\xBF", {}, "+/+/"},
      {"", {4, 2}, "  "},
      {"foobar", {4, 0}, "Zm9v\r\nYmFy\r\n"},
      {"foobar", {4, 1}, " Zm9v\r\n YmFy\r\n"},
      {"foob", {4, 1}, " Zm9v\r\n Yg=="},
      // The last line holds one byte's characters: no indent before it.
      {"fooba", {6, 1}, " Zm9vYm\r\nE="},
      // A pad that fills a line breaks it only when another pad follows.
      {"fo", {3, 0}, "Zm8\r\n="},
      {"fo", {4, 0}, "Zm8="},
      {"f", {3, 0}, "Zg=\r\n="},
      {"foobar", {0, 2}, "  Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64Encoded(bytesOf(c.data), c.layout), c.expected)
        << c.data << " / " << c.layout.width << " / " << c.layout.indent;
  }
}

TEST(Base64Test, DecodesWithTheLeniencyAsked) {
  // The default reading keeps to the standard alphabet and skips every other character. That is
  // why "-_-_" yields no bytes while "Zm9v*YmFy" still yields foobar.
  const Base64Reading lenient{};
  // Strict also accepts the URL-safe characters but fails on anything foreign. Both readings skip
  // whitespace. A lone final character fails here, while the lenient reading drops it.
  const Base64Reading strict{Base64Alphabet::AlsoUrlSafe, Base64Foreign::Fail};
  struct Case {
    std::string_view text;
    std::optional<std::string_view> lenient;
    std::optional<std::string_view> strict;
  } const cases[] = {
      {"", "", ""},
      {"Zm9vYmFy", "foobar", "foobar"},
      {"Zm9v\r\n YmFy\t", "foobar", "foobar"},
      {"Zg==", "f", "f"},
      {"Zm8=trailing", "fo", "fo"},  // reading ends at the first "="
      {"Zm9v*YmFy", "foobar", std::nullopt},
      {"Zm9v\xE9YmFy", "foobar", std::nullopt},
      {"-_-_", "", "\xFB\xFF\xBF"},   // URL-safe characters: foreign to the standard alphabet
      {"+/+/", "\xFB\xFF\xBF", "\xFB\xFF\xBF"},
      {"Zm9vY", "foo", std::nullopt},  // a lone last character makes no byte
      {"Zm9vYg", "foob", "foob"},      // unpadded groups are whole enough
  };
  for (const auto& c : cases) {
    const auto expect = [](std::optional<std::string_view> text) {
      return text ? std::optional<Bytes>(bytesOf(*text)) : std::nullopt;
    };
    EXPECT_EQ(base64Decoded(c.text, lenient), expect(c.lenient)) << ::testing::PrintToString(c.text);
    EXPECT_EQ(base64Decoded(c.text, strict), expect(c.strict)) << ::testing::PrintToString(c.text);
  }
}

TEST(Base64Test, EveryLayoutReadsBack) {
  Bytes data;
  for (int length = 0; length < 40; ++length) {
    for (const std::size_t width : {0, 1, 2, 3, 4, 5, 72, 76}) {
      for (const std::size_t indent : {0, 1, 3}) {
        const auto text = base64Encoded(data, {width, indent});
        ASSERT_EQ(base64Decoded(text), data) << length << " / " << width << " / " << indent;
        // A strict standard-alphabet reading must also succeed, so the encoder may emit only
        // standard characters, whitespace and padding.
        ASSERT_EQ(base64Decoded(text, {Base64Alphabet::Standard, Base64Foreign::Fail}), data);
      }
    }
    // The byte is added after the checks, so the first pass covers empty data. The cast keeps only
    // the low eight bits of the product.
    data.push_back(static_cast<std::uint8_t>(length * 37 + 11));
  }
}

}  // namespace
