#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mendaro/results/text/Base64EncDec.h"

namespace mendaro {
namespace {

using Base64EncDec::dataWithBase64CString;
using Base64EncDec::dataWithBase64String;
using Base64EncDec::indexOfBase64Char;
using Base64EncDec::stringEncodedWithBase64;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes counting(std::size_t length) {
  Bytes data(length);
  for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return data;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// RFC 4648, section 10.
struct Vector {
  std::string_view data;
  std::string_view base64;
};
constexpr Vector kRfc4648[] = {{"", ""},
                               {"f", "Zg=="},
                               {"fo", "Zm8="},
                               {"foo", "Zm9v"},
                               {"foob", "Zm9vYg=="},
                               {"fooba", "Zm9vYmE="},
                               {"foobar", "Zm9vYmFy"}};

TEST(Base64EncDecTest, MatchesTheRfcTestVectorsBothWays) {
  for (const auto& v : kRfc4648) {
    SCOPED_TRACE(v.data);
    EXPECT_EQ(stringEncodedWithBase64(bytesOf(v.data), 76, 0), v.base64);
    EXPECT_EQ(dataWithBase64String(v.base64), bytesOf(v.data));
  }
  // Every alphabet character and both ends of the byte range.
  EXPECT_EQ(stringEncodedWithBase64(Bytes{0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0xFF, 0xEF, 0xBE}, 76, 0),
            "ABCDEFGH/+++");
  EXPECT_EQ(stringEncodedWithBase64(Bytes{0xFB, 0xFF, 0xBF}, 76, 0), "+/+/");
}

TEST(Base64EncDecTest, LaysOutIndentedLines) {
  struct Case {
    std::string_view data;
    std::size_t lineLength;
    std::size_t indent;
    std::string_view expected;
  } const cases[] = {
      {"", 72, 1, " "},
      {"", 4, 3, "   "},
      {"foobar", 72, 1, " Zm9vYmFy"},
      // A break at the very end: no byte is left, so no indent after it.
      {"foobar", 4, 2, "  Zm9v\r\n  YmFy\r\n"},
      // A pad that fills the line is the end: no break after it.
      {"fooba", 4, 1, " Zm9v\r\n YmE="},
      {"foob", 4, 1, " Zm9v\r\n Yg=="},
      // The line after "9" starts on the third byte with the fourth still to come: indented.
      // The line after "g" has only the last byte's bits to carry and no indent.
      {"foob", 3, 1, " Zm9\r\n vYg\r\n=="},
      // A pad that fills the line with another pad after it breaks, indent and all.
      {"f", 3, 1, " Zg=\r\n ="},
      {"f", 1, 1, " Z\r\ng\r\n=\r\n ="},
      // Breaks inside a group: the byte a character belongs to is the last one whose bits it carries.
      {"foo", 2, 1, " Zm\r\n 9v\r\n"},
      {"fo", 1, 0, "Z\r\nm\r\n8\r\n="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.data) + " / " + std::to_string(c.lineLength) + " / " + std::to_string(c.indent));
    EXPECT_EQ(stringEncodedWithBase64(bytesOf(c.data), c.lineLength, c.indent), c.expected);
  }
}

TEST(Base64EncDecTest, PhotoLinesOfSeventyTwoWithAnIndentOfOne) {
  // 54 bytes fill a line of 72 exactly. At a multiple of 54 the text ends with a break
  // and nothing after it, so the writer's own CR LF leaves an empty line.
  for (const std::size_t length : {54u, 108u, 540u}) {
    SCOPED_TRACE(length);
    const auto text = stringEncodedWithBase64(counting(length), 72, 1);
    const auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), length / 54 + 1);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_EQ(lines[i].size(), 73u) << "line " << i;
      EXPECT_EQ(lines[i][0], ' ') << "line " << i;
      EXPECT_NE(lines[i][1], ' ') << "line " << i;
    }
    EXPECT_EQ(lines.back(), "");
  }
  // Otherwise the last line is indented like the others and ends the text.
  struct Case {
    std::size_t length;
    std::size_t lastLine;  // characters, without the indent
  } const cases[] = {{55, 4}, {56, 4}, {57, 4}, {107, 72}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const auto lines = linesOf(stringEncodedWithBase64(counting(c.length), 72, 1));
    ASSERT_EQ(lines.size(), (c.length + 53) / 54);
    EXPECT_EQ(lines.back().size(), c.lastLine + 1);
    EXPECT_EQ(lines.back()[0], ' ');
    EXPECT_EQ(lines.back().back() == '=', c.length % 3 != 0);
  }
}

TEST(Base64EncDecTest, DecodesWhatItEncodesAtAnyLayout) {
  for (std::size_t length = 0; length <= 64; ++length) {
    const Bytes data = counting(length);
    for (const std::size_t lineLength : {1u, 2u, 3u, 5u, 72u}) {
      for (const std::size_t indent : {0u, 1u, 3u}) {
        const auto text = stringEncodedWithBase64(data, lineLength, indent);
        ASSERT_EQ(dataWithBase64String(text), data) << length << " / " << lineLength << " / " << indent;
        for (const auto& line : linesOf(text)) {
          const auto content = line.find_first_not_of(' ');
          if (content == std::string::npos) continue;
          ASSERT_LE(line.size() - content, lineLength) << length << " / " << lineLength << " / " << indent;
          ASSERT_TRUE(content == 0 || content == indent) << length << " / " << lineLength << " / " << indent;
        }
      }
    }
  }
}

TEST(Base64EncDecTest, DecoderSkipsStrangersAndStopsAtThePad) {
  struct Case {
    std::string_view name;
    std::string_view text;
    Bytes expected;
  } const cases[] = {
      {"folded with spaces and tabs", " Zm9v\r\n\tYm\r\n Fy\n", bytesOf("foobar")},
      {"URL-safe and other characters are not in the alphabet", "Zm-9_v*Y!m.F:y", bytesOf("foobar")},
      {"everything after the first pad is ignored", "Zg==Zm9v", bytesOf("f")},
      {"a pad in the middle of a group", "Zm9=vYmFy", bytesOf("fo")},
      {"missing padding", "Zm9vYmE", bytesOf("fooba")},
      {"a single trailing character gives no byte", "Zm9vY", bytesOf("foo")},
      {"only strangers", "\r\n ~!", Bytes{}},
      {"starts with a pad", "=Zm9v", Bytes{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dataWithBase64CString(c.text.data(), c.text.size()), c.expected);
    EXPECT_EQ(dataWithBase64String(c.text), c.expected);
  }
  // Only the given length is read.
  EXPECT_EQ(dataWithBase64CString("Zm9vYmFy", 4), bytesOf("foo"));
  EXPECT_EQ(dataWithBase64CString(nullptr, 0), Bytes{});
}

TEST(Base64EncDecTest, TextDecodingRefusesAnythingButAscii) {
  EXPECT_EQ(dataWithBase64String("Zm9v\u00e9"), std::nullopt);
  EXPECT_EQ(dataWithBase64String("Zm9v\x80"), std::nullopt);
  // The byte form has no such rule: non-ASCII bytes are strangers to the alphabet.
  const std::string_view withLatin1 = "Zm\xE9\x39v";
  EXPECT_EQ(dataWithBase64CString(withLatin1.data(), withLatin1.size()), bytesOf("foo"));
}

TEST(Base64EncDecTest, IndexOfBase64Char) {
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int c = -128; c < 128; ++c) {
    const auto at = alphabet.find(static_cast<char>(c));
    const int expected = at == std::string_view::npos ? -1 : static_cast<int>(at);
    EXPECT_EQ(indexOfBase64Char(static_cast<char>(c)), expected) << c;
  }
}

}  // namespace
}  // namespace mendaro
