#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/StringTable.h"

using namespace platform::foundation;
using namespace std::string_view_literals;

namespace {

TEST(StringTableTest, ParsesEntriesCommentsEscapesAndBom) {
  const std::string_view text =
      "\xEF\xBB\xBF/* Header comment\n spanning lines */\n"
      "\"greeting\" = \"Hello, \\\"%@\\\"\";\n"
      "// a line comment \"not\" = \"an entry\";\n"
      "\"controls\"=\"a\\nb\\tc\\rd\\\\e\";/* right after */\n"
      "\"accent\" /* between */ = /* tokens */ \"caf\\U00E9 \\u20ac\" ;\n"
      "\"key \\\"quoted\\\"\" = \"raw \u00FC\";\n"
      "\"multi\nline\" = \"\";\n"
      "\"dup\" = \"first\";\n"
      "\"dup\" = \"second\";\n"
      "// trailing comment without a newline";
  std::string error;
  const auto table = StringTable::parse(text, &error);
  ASSERT_TRUE(table.has_value()) << error;
  EXPECT_EQ(table->size(), 6u);
  EXPECT_EQ(table->lookup("greeting"), "Hello, \"%@\"");
  EXPECT_EQ(table->lookup("controls"), "a\nb\tc\rd\\e");
  EXPECT_EQ(table->lookup("accent"), "caf\u00E9 \u20AC");
  EXPECT_EQ(table->lookup("key \"quoted\""), "raw \u00FC");
  EXPECT_EQ(table->lookup("multi\nline"), "");
  EXPECT_EQ(table->lookup("dup"), "second");  // a later duplicate wins
  EXPECT_EQ(table->lookup("not"), std::nullopt);
  EXPECT_EQ(table->lookup("Greeting"), std::nullopt);
}

TEST(StringTableTest, EscapedSurrogatePairsMakeOneCharacter) {
  const auto table = StringTable::parse("\"smile\" = \"\\UD83D\\UDE00!\";");
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->lookup("smile"), "\U0001F600!");
}

TEST(StringTableTest, TextsWithoutEntriesAreEmptyTables) {
  for (const std::string_view text :
       {""sv, "  \n\t"sv, "/* only */ // comments"sv, "\xEF\xBB\xBF"sv, "/* unclosed"sv}) {
    const auto table = StringTable::parse(text);
    ASSERT_TRUE(table.has_value()) << text;
    EXPECT_EQ(table->size(), 0u);
  }
}

TEST(StringTableTest, MalformedTextGivesNoneAndTheBytePosition) {
  struct Case {
    std::string_view text;
    std::string_view where;
  } const cases[] = {
      {"\"a\" = \"b\"", "at byte 9"},              // missing ';'
      {"\"a\" \"b\";", "at byte 4"},               // missing '='
      {"\"a\" = b;", "at byte 6"},                 // unquoted value
      {"a = \"b\";", "at byte 0"},                 // unquoted key
      {"\"a\" = \"b\";;", "at byte 10"},           // stray ';'
      {"\"a\" = \"b\";\n\"c\" = ", "at byte 17"},  // entry cut short
      {"\"a\" = \"b;", "at byte 9"},               // unterminated text
      {"\"a\\", "at byte 3"},                      // escape at the very end
      {"\"a\" = \"\\U00G9\";", "at byte 9"},       // bad hex digit
      {"\"a\" = \"\\U-0E9\";", "at byte 9"},
      {"\"a\" = \"\\U0E\"", "at byte 9"},            // short escape
      {"\"a\" = \"\\UD83D\";", "at byte 9"},         // unpaired high surrogate
      {"\"a\" = \"\\UDE00\\UD83D\";", "at byte 9"},  // pair in the wrong order
      {"\"a\" = \"\\UD83Dx\";", "at byte 9"},
      {"\"a\" = \"\\UD83D\\U0041\";", "at byte 9"},  // followed by no low half
      {"\"a\" = \"\\UD83D\\UDE0\";", "at byte 15"},  // low half cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    std::string error;
    EXPECT_FALSE(StringTable::parse(c.text, &error).has_value());
    EXPECT_THAT(error, testing::EndsWith(c.where));
    EXPECT_FALSE(StringTable::parse(c.text).has_value());  // no error sink needed
  }
}

TEST(StringTableTest, LoadReadsAFileAndReportsAMissingOne) {
  const auto folder = std::filesystem::temp_directory_path() / ("korvix-strings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "Localizable.strings";
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF\"k\" = \"v\\U00FC\";\n";

  std::string error;
  const auto table = StringTable::load(file, &error);
  EXPECT_TRUE(table.has_value()) << error;
  if (table) {
    EXPECT_EQ(table->lookup("k"), "v\u00FC");
  }

  const auto missing = StringTable::load(folder / "absent.strings", &error);
  EXPECT_FALSE(missing.has_value());
  EXPECT_THAT(error, testing::HasSubstr("absent.strings"));

  std::filesystem::remove_all(folder);
}

}  // namespace
