/*
 * Tests LogFile, which appends one newline-ended line per call to a shared file. Once the file
 * passes its size limit, LogFile renames it to the previous path and begins a new one. Several
 * LogFile objects on one path stand in for separate processes: they keep what is already there,
 * each sees the others' renames, and no line is lost. A path that cannot be written makes append
 * return false.
 */
#include "platform/foundation/LogFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileText.h"
#include "TemporaryDataFolder.h"

using namespace platform::foundation;
using korvix::testing::fileText;

namespace {

// getline drops each newline, and a trailing newline adds no empty last line.
std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(fileText(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LogFileTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder); }
  // A unique folder per test object. Tests create it only when they need it, and TearDown removes
  // it.
  std::filesystem::path folder = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path path = folder / "app.log";
};

TEST_F(LogFileTest, WritersSharingTheFileAppendWholeLinesToWhatIsThere) {
  std::filesystem::create_directories(folder);
  std::ofstream(path) << "from an earlier run\n";
  LogFile first(path);
  LogFile second(path);
  EXPECT_TRUE(first.append("one"));
  EXPECT_TRUE(second.append("two"));
  // An empty line still writes its newline, which gives the blank line at the end.
  EXPECT_TRUE(first.append(""));
  EXPECT_EQ(fileText(path), "from an earlier run\none\ntwo\n\n");
  // No rotation happened, so there is no previous file yet.
  EXPECT_FALSE(std::filesystem::exists(first.previousPath()));
}

TEST_F(LogFileTest, AFullFileBecomesThePreviousOneAndANewOneBegins) {
  std::filesystem::create_directories(folder);
  LogFile log(path, 20);
  LogFile other(path, 20);
  // Each line is 9 bytes with its newline, so two lines make 18, still under the limit of 20.
  log.append("aaaaaaaa");
  other.append("bbbbbbbb");
  log.append("cccccccc");  // 27 bytes: full
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_THAT(linesOf(log.previousPath()), ::testing::ElementsAre("aaaaaaaa", "bbbbbbbb", "cccccccc"));
  // The other writer still holds the renamed file, and writes to the new one.
  other.append("dddddddd");
  EXPECT_EQ(fileText(path), "dddddddd\n");
  log.append("eeeeeeee");
  log.append("ffffffff");
  other.append("gggggggg");
  // The second rotation replaces the previous file, so the lines aaaaaaaa to cccccccc are gone.
  EXPECT_THAT(linesOf(log.previousPath()), ::testing::ElementsAre("dddddddd", "eeeeeeee", "ffffffff"));
  EXPECT_EQ(fileText(path), "gggggggg\n");
}

TEST_F(LogFileTest, WritersFindingTheFileFullAtOnceRenameItOnceAndLoseNoLine) {
  std::filesystem::create_directories(folder);
  constexpr int kWriters = 4;
  constexpr int kLines = 300;
  // Each line is 16 bytes: the file is full a little past half of them, and the rest do
  // not fill the new one, so every line is in one of the two files.
  constexpr std::uintmax_t kLimit = kWriters * kLines * 16 * 6 / 10;
  std::vector<std::thread> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.emplace_back([&, writer] {
      // One log per writer, as each process has its own.
      LogFile log(path, kLimit);
      for (int n = 0; n < kLines; ++n) {
        char line[32];
        // 15 characters plus the newline make 16 bytes. The writer and number make each line
        // unique, which the set check relies on.
        std::snprintf(line, sizeof line, "writer %d n %04d", writer, n);
        log.append(line);
      }
    });
  }
  for (auto& writer : writers) writer.join();
  const auto previous = linesOf(folder / "app.log.1");
  const auto current = linesOf(path);
  std::multiset<std::string> all(previous.begin(), previous.end());
  all.insert(current.begin(), current.end());
  EXPECT_EQ(all.size(), std::size_t{kWriters * kLines});
  // There are no duplicates: the distinct lines are exactly as many as all the lines.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
  // The previous file ends above the limit, because the line that crosses the limit is written
  // before the rename.
  EXPECT_GT(std::filesystem::file_size(folder / "app.log.1"), kLimit);
  EXPECT_LE(std::filesystem::file_size(path), kLimit);
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenRefusesTheLine) {
  // A folder stands where the log file should be. append must fail and leave that folder in place.
  std::filesystem::create_directories(path);
  LogFile log(path);
  EXPECT_FALSE(log.append("lost?"));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // The parent folder does not exist, and append fails rather than creating it.
  LogFile nowhere(folder / "absent" / "app.log");
  EXPECT_FALSE(nowhere.append("lost?"));
}

}  // namespace
