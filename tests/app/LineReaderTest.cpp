/*
 * Checks that LineReader splits input into lines at "\n", "\r\n" or a lone "\r", drops a whole
 * byte order mark before the first line, and reports any line longer than kMaximumLength as too
 * long with no text. linesOf reads a string to its end and records each line. EndlessBuffer stands
 * in for input with no end, to show that the reader stops soon after the limit. The last test runs
 * the korvix command as a child process, from a script and from a pipe, and expects it to end the
 * run with the line's name.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryDataFolder.h"
#include "app/command/LineReader.h"

namespace korvix::app {
namespace {

// Each line as read, a too-long one as "<too long>".
std::vector<std::string> linesOf(const std::string& input) {
  std::istringstream in(input);
  LineReader reader(in);
  std::vector<std::string> lines;
  // next() gives an empty optional once the input is spent, which ends the loop.
  while (const auto line = reader.next()) {
    lines.push_back(line->tooLong ? "<too long>" : line->text);
    // After each read the line number equals the lines read so far, so a too-long line still
    // counts as one line.
    EXPECT_EQ(reader.lineNumber(), lines.size());
  }
  return lines;
}

TEST(LineReaderTest, LinesEndInNewlinesOrTheInputAndLongOnesAreNotKept) {
  using Lines = std::vector<std::string>;
  // Exactly kMaximumLength bytes is the longest line kept; limit + "y" is one byte over and is
  // refused.
  const std::string limit(LineReader::kMaximumLength, 'x');
  EXPECT_EQ(linesOf(""), Lines{});
  EXPECT_EQ(linesOf("show"), Lines{"show"});
  EXPECT_EQ(linesOf("tab 1\r\n\nshow\n"), (Lines{"tab 1", "", "show"}));
  // The length 4 is given so the NUL goes into the string; the reader keeps it inside the line.
  EXPECT_EQ(linesOf(std::string("a\0b\n", 4)), Lines{std::string("a\0b", 3)});
  EXPECT_EQ(linesOf(limit + "\nshow"), (Lines{limit, "show"}));
  // After a too-long line the reader goes on at the next line, so "quit" is still read.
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
  // The input is printed with any failure, so the failing case can be found.
  for (const auto& c : cases) EXPECT_EQ(linesOf(c.input), c.lines) << c.input;
}

// Input that never ends and has no line end in it, as /dev/zero; counts what was taken.
class EndlessBuffer : public std::streambuf {
 public:
  // Counts every byte handed out, so the test can bound how far the reader read.
  std::size_t taken = 0;

 protected:
  // With no buffer, every byte taken comes through here.
  int_type underflow() override { return 'z'; }
  int_type uflow() override {
    ++taken;
    return 'z';
  }
  std::streamsize xsgetn(char* out, std::streamsize count) override {
    std::fill_n(out, count, 'z');
    taken += static_cast<std::size_t>(count);
    return count;
  }
};

// With limit L, the reader takes at most L + 1 bytes: the one past the limit proves the line too
// long, and it stops there instead of reading for ever.
TEST(LineReaderTest, ALineWithoutAnEndIsRefusedOnceItPassesTheLimit) {
  EndlessBuffer endless;
  std::istream in(&endless);
  LineReader reader(in);
  const auto line = reader.next();
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->tooLong);
  EXPECT_TRUE(line->text.empty());
  EXPECT_EQ(reader.lineNumber(), 1u);
  EXPECT_LE(endless.taken, LineReader::kMaximumLength + 1);
}

// A script or piped input without a line end ends the run at once, naming the line.
TEST(LineReaderTest, TheKorvixCommandEndsARunWhoseLineHasNoEnd) {
  using korvix::testing::ChildProcess;
  const auto scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  const auto home = (scratch / "home").string();
  const std::string korvix = KORVIX_EXECUTABLE;
  // /usr/bin/timeout ends a run that reads for ever, with status 124.
  const auto script = ChildProcess::run("/usr/bin/timeout", {"30", korvix, "--home", home, "--script", "/dev/zero"},
                                        scratch / "script");
  // Status 1 and not timeout's 124 shows that korvix stopped by itself.
  EXPECT_EQ(script.exitStatus, 1);
  EXPECT_EQ(script.err, "korvix: /dev/zero:1: the line is longer than 65536 bytes\n");
  const auto piped =
      ChildProcess::run("/usr/bin/timeout", {"30", korvix, "--home", home}, scratch / "piped", {}, "/dev/zero");
  EXPECT_EQ(piped.exitStatus, 1);
  EXPECT_EQ(piped.err, "korvix: stdin:1: the line is longer than 65536 bytes\n");
  std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace korvix::app
