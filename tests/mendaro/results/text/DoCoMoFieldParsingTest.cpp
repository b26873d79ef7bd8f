/*
 * Checks the DoCoMo-style field readers against literal texts. fieldsWithPrefix finds each
 * occurrence of a prefix, takes what follows up to the next terminator not escaped by a backslash,
 * and unescapes it; fieldWithPrefix returns the last of those values. backslashUnescaped,
 * backslashEscaped and unescapedParts are the helpers under them, and the escaping tests feed the
 * writer's output back through both readers to show that a value survives the trip.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mendaro/results/text/DoCoMoFieldParsing.h"

namespace mendaro {
namespace {

using DoCoMoFieldParsing::backslashUnescaped;
using DoCoMoFieldParsing::fieldsWithPrefix;
using DoCoMoFieldParsing::fieldWithPrefix;
using Values = std::optional<std::vector<std::string>>;

// One row of the table below: values is nullopt when the text holds no terminated value for the
// prefix, otherwise every value in the order it appears.
struct FieldCase {
  const char* text;
  const char* prefix;
  const char* terminator;
  Values values;
};

class FieldsWithPrefix : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldsWithPrefix, FindsEveryTerminatedValueInOrder) {
  const auto& c = GetParam();
  // Worked case: in "N:a\\\;b;" the first semicolon follows three backslashes, an odd count, so it
  // is escaped; the raw value runs to the next semicolon as a\\\;b and unescapes to a\;b.
  EXPECT_EQ(fieldsWithPrefix(c.text, c.prefix, c.terminator), c.values);
  // The single-field form is the last value of the list.
  const std::optional<std::string> last = c.values ? std::optional(c.values->back()) : std::nullopt;
  // When the list is nullopt the single-field form must be nullopt too, not an empty string.
  EXPECT_EQ(fieldWithPrefix(c.text, c.prefix, c.terminator), last);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldsWithPrefix,
    ::testing::Values(
        FieldCase{"MATMSG:TO:a;SUB:b;BODY:c;;", "TO:", ";", Values{{"a"}}},
        FieldCase{"MATMSG:TO:a;SUB:b;BODY:c;;", "SUB:", ";", Values{{"b"}}},
        FieldCase{"MECARD:N:x;TEL:1;TEL:2;;", "TEL:", ";", Values{{"1", "2"}}},
        // An escaped terminator stays in the value, without its backslash.
        FieldCase{"MEBKM:URL:http\\://host/a\\;b;;", "URL:", ";", Values{{"http://host/a;b"}}},
        // An unterminated value is dropped, and so is everything after it.
        FieldCase{"MATMSG:SUB:b;TO:a", "TO:", ";", std::nullopt},
        FieldCase{"N:x;TO:a TEL:1;", "TEL:", ";", Values{{"1"}}}, FieldCase{"TO:a;TO:b", "TO:", ";", Values{{"a"}}},
        // The prefix is found anywhere, also inside another field's name.
        FieldCase{"TITLE:AUTO:y;", "TO:", ";", Values{{"y"}}}, FieldCase{"SUB:;", "SUB:", ";", Values{{""}}},
        // The backslashes right before a terminator are counted: an odd number escapes it,
        // an even number are escaped backslashes and the value ends there.
        FieldCase{"N:a\\;b;", "N:", ";", Values{{"a;b"}}}, FieldCase{"N:a\\\\;b;", "N:", ";", Values{{"a\\"}}},
        FieldCase{"N:a\\\\;", "N:", ";", Values{{"a\\"}}},
        FieldCase{"N:a\\\\\\;b;", "N:", ";", Values{{"a\\;b"}}},
        FieldCase{"N:\\\\\\\\;x;", "N:", ";", Values{{"\\\\"}}},
        FieldCase{"NAME1:a\\\\\r\nb\r\n", "NAME1:", "\r\n", Values{{"a\\"}}},
        FieldCase{"no fields here", "TO:", ";", std::nullopt}, FieldCase{"", "TO:", ";", std::nullopt},
        // Multi-byte text and terminators keep whole characters.
        FieldCase{"N:Jürgen;N:Zoë\\;Ann;", "N:", ";", Values{{"Jürgen", "Zoë;Ann"}}},
        FieldCase{"MEMORY:NAME1:Ünal\r\nTEL1:1\r\n", "NAME1:", "\r\n", Values{{"Ünal"}}},
        FieldCase{"NAME1:a\\\r\nb\r\n", "NAME1:", "\r\n", Values{{"a\r\nb"}}},
        FieldCase{"A:x→y→", "A:", "→", Values{{"x"}}}, FieldCase{"A:x\\→y→", "A:", "→", Values{{"x→y"}}}));

// Without a terminator argument only a semicolon ends a value, so "TEL:1\n" has no terminated
// value and reads as none.
TEST(FieldsWithPrefixDefaults, UseTheSemicolonTerminator) {
  EXPECT_EQ(fieldsWithPrefix("TEL:1;TEL:2;", "TEL:"), (Values{{"1", "2"}}));
  EXPECT_EQ(fieldWithPrefix("TEL:1;TEL:2;", "TEL:"), "2");
  EXPECT_EQ(fieldWithPrefix("TEL:1\n", "TEL:"), std::nullopt);
}

// A backslash is dropped and the character after it is kept whole, even when that character is
// several bytes long; a lone backslash at the very end has nothing to escape and stays.
TEST(BackslashUnescaped, ReplacesEachEscapePairByItsCharacter) {
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const auto& c :
       {Case{"plain", "plain"}, Case{"", ""}, Case{"a\\bc", "abc"}, Case{"a\\\\b", "a\\b"}, Case{"\\;", ";"},
        Case{"\\\\\\;", "\\;"}, Case{"x\\é", "xé"}, Case{"\\😀!", "😀!"}, Case{"tail\\", "tail\\"}}) {
    // Streaming the input names the failing row, because the loop runs every case in one test.
    EXPECT_EQ(backslashUnescaped(c.text), c.expected) << c.text;
  }
}

// The writer puts a backslash before each semicolon, comma, colon and backslash and leaves other
// characters alone, including multi-byte ones. Reading the result back as a SUB: field, and
// splitting it at commas, must both return the original value in one piece, because every comma in
// it was escaped.
TEST(BackslashEscaped, EscapesWhatTheReadersCutAtAndReadsBackExactly) {
  struct Case {
    const char* value;
    const char* written;
  };
  for (const auto& c : {Case{"plain", "plain"}, Case{"", ""}, Case{"Lunch; Friday?", "Lunch\\; Friday?"},
                        Case{"\\o/", "\\\\o/"}, Case{"Smith, Jr.", "Smith\\, Jr."},
                        Case{"http://a/", "http\\://a/"}, Case{"ends in \\", "ends in \\\\"},
                        Case{"\\;", "\\\\\\;"}, Case{"Zoë→😀", "Zoë→😀"}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DoCoMoFieldParsing::backslashEscaped(c.value), c.written);
    EXPECT_EQ(fieldWithPrefix(std::string("SUB:") + c.written + ";", "SUB:"), c.value);
    EXPECT_EQ(DoCoMoFieldParsing::unescapedParts(c.written, ','), std::vector<std::string>{c.value});
  }
}

// Separators use the same odd-or-even backslash rule as terminators. Empty text gives one empty
// part, and a trailing comma gives a trailing empty part. For example, in a\\,b the comma follows
// two backslashes, so it splits the text into "a\" and "b".
TEST(UnescapedParts, CutAtUnescapedSeparatorsBeforeUndoingEscapes) {
  struct Case {
    const char* raw;
    std::vector<std::string> parts;
  };
  for (const auto& c : {Case{"", {""}}, Case{"a,b", {"a", "b"}}, Case{",,S,C", {"", "", "S", "C"}},
                        Case{"Smith\\, Jr.,John", {"Smith, Jr.", "John"}}, Case{"a\\\\,b", {"a\\", "b"}},
                        Case{"a\\\\\\,b", {"a\\,b"}}, Case{"x,", {"x", ""}}}) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(DoCoMoFieldParsing::unescapedParts(c.raw, ','), c.parts);
  }
}

}  // namespace
}  // namespace mendaro
