/*
 * Tests PromptHistory, which reads a file of entered lines when it is constructed and appends each
 * accepted line to it, one per line, as it is added. Blank lines and lines longer than
 * LineReader::kMaximumLength are dropped. The history keeps only the last kLength lines, both in
 * what it reads and in what the file holds when a run ends. A path that cannot be read as a file
 * turns writing off. Each test gets its own temporary folder, removed afterwards.
 */
#include "app/command/PromptHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileText.h"
#include "TemporaryDataFolder.h"
#include "app/command/LineReader.h"

namespace korvix::app {
namespace {

using korvix::testing::fileText;
using ::testing::ElementsAre;

class PromptHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path file = folder / PromptHistory::kFileName;
};

TEST_F(PromptHistoryTest, EnteredLinesAreAppendedAndReadByTheNextRun) {
  {
    PromptHistory history(file);
    EXPECT_TRUE(history.lines().empty());
    // Constructing the history does not create the file; the first kept line does.
    EXPECT_FALSE(std::filesystem::exists(file));
    history.add("tab 4");
    history.add("   ");
    // One character over the limit is enough for the line to be dropped.
    history.add(std::string(LineReader::kMaximumLength + 1, 'x'));
    history.add("type \"caf\xC3\xA9\"");
    // Each add reaches the file at once, newline-ended, with its UTF-8 bytes unchanged.
    EXPECT_EQ(fileText(file), "tab 4\ntype \"caf\xC3\xA9\"\n");
  }
  PromptHistory next(file);
  EXPECT_THAT(next.lines(), ElementsAre("tab 4", "type \"caf\xC3\xA9\""));
}

// Two histories on one file, used in turn: because each add appends, the file keeps both
// processes' lines in the order they were added.
TEST_F(PromptHistoryTest, TwoRunsSharingTheFileKeepEachOnesLines) {
  PromptHistory first(file);
  PromptHistory second(file);
  first.add("tab 1");
  second.add("tab 2");
  first.add("show");
  EXPECT_EQ(fileText(file), "tab 1\ntab 2\nshow\n");
}

TEST_F(PromptHistoryTest, OnlyTheLastThousandLinesAreKept) {
  {
    std::ofstream out(file, std::ios::binary);
    // kLength + 5 lines, "wait 1" to "wait 1005", so kLength is 1000 here.
    for (std::size_t n = 1; n <= PromptHistory::kLength + 5; ++n) out << "wait " << n << "\n";
  }
  {
    PromptHistory history(file);
    ASSERT_EQ(history.lines().size(), PromptHistory::kLength);
    // The first five lines are dropped, so the kept lines start at "wait 6".
    EXPECT_EQ(history.lines().front(), "wait 6");
    EXPECT_EQ(history.lines().back(), "wait 1005");
    const auto kept = fileText(file);
    EXPECT_TRUE(kept.starts_with("wait 6\nwait 7\n")) << kept.substr(0, 40);
    // Lines added in a long run are cut when it ends.
    for (int n = 0; n < 10; ++n) history.add("show");
  }
  // After the ten adds the run held 1010 lines; keeping the last 1000 drops "wait 6" through "wait
  // 15", so the file starts at "wait 16".
  PromptHistory next(file);
  EXPECT_EQ(next.lines().front(), "wait 16");
  EXPECT_EQ(next.lines().back(), "show");
  EXPECT_TRUE(fileText(file).starts_with("wait 16\n"));
}

TEST_F(PromptHistoryTest, AHistoryThatCannotBeReadIsNeverWritten) {
  // A directory where the file should be makes the read fail.
  std::filesystem::create_directories(file / "inside");
  PromptHistory history(file);
  EXPECT_FALSE(history.keepsFile());
  history.add("tab 4");
  EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
  // The directory still holds exactly its one entry, so the add wrote nothing into it or over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file), {}), 1);
}

}  // namespace
}  // namespace korvix::app
