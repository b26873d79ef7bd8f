#include "app/command/LineReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace korvix::app {
namespace {

// Each line as read, a too-long one as "<too long>".
std::vector<std::string> linesOf(const std::string& input) {
  std::istringstream in(input);
  LineReader reader(in);
  std::vector<std::string> lines;
  while (const auto line = reader.next()) {
    lines.push_back(line->tooLong ? "<too long>" : line->text);
    EXPECT_EQ(reader.lineNumber(), lines.size());
  }
  return lines;
}

TEST(LineReaderTest, LinesEndInNewlinesOrTheInputAndLongOnesAreNotKept) {
  using Lines = std::vector<std::string>;
  const std::string limit(LineReader::kMaximumLength, 'x');
  EXPECT_EQ(linesOf(""), Lines{});
  EXPECT_EQ(linesOf("show"), Lines{"show"});
  EXPECT_EQ(linesOf("tab 1\r\n\nshow\n"), (Lines{"tab 1", "", "show"}));
  EXPECT_EQ(linesOf(std::string("a\0b\n", 4)), Lines{std::string("a\0b", 3)});
  EXPECT_EQ(linesOf(limit + "\nshow"), (Lines{limit, "show"}));
  EXPECT_EQ(linesOf("show\n" + limit + "y\nquit\n"), (Lines{"show", "<too long>", "quit"}));
  EXPECT_EQ(linesOf(std::string(3 * LineReader::kMaximumLength, 'z')), Lines{"<too long>"});
}

TEST(LineReaderTest, ReadsScriptsSavedWithAByteOrderMarkOrOldMacLineEnds) {
  using Lines = std::vector<std::string>;
  const std::string bom = "\xEF\xBB\xBF";
  const std::string limit(LineReader::kMaximumLength, 'x');
  const struct {
    std::string input;
    Lines lines;
  } cases[] = {
      {bom + "tab 1\nshow\n", {"tab 1", "show"}},
      {bom + "show", {"show"}},
      {bom, {}},
      {bom + "\n", {""}},
      // Only before the first line, and only whole.
      {"show\n" + bom + "show", {"show", bom + "show"}},
      {bom + bom + "show", {bom + "show"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"\xEF\xBBshow", {"\xEF\xBBshow"}},
      {"\xEF\nshow", {"\xEF", "show"}},
      {"tab 1\rtab 2\rshow\r", {"tab 1", "tab 2", "show"}},
      {"tab 1\r\rshow", {"tab 1", "", "show"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\r\nb\n\r", {"a", "", "b", ""}},
      {bom + "tab 1\r\nshow\r\n", {"tab 1", "show"}},
      {limit + "\r" + limit + "y\rshow", {limit, "<too long>", "show"}},
  };
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.input), c.lines) << c.input;
}

}  // namespace
}  // namespace korvix::app
