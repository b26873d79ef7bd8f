// Tables taller than the phone's screen on the korvix command: the screen shows the rows in
// view with counts of the rest, gestures scroll, and a long history costs a screenful.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FrontTestSupport.h"
#include "TemporaryDataFolder.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;

// The numbered rows of a printed screen ("| 15000. ..."), in order.
std::vector<std::string> rowLines(const std::string& screen) {
  std::vector<std::string> rows;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 2 && line.starts_with("| ") && line[2] >= '1' && line[2] <= '9') rows.push_back(line);
  }
  return rows;
}

class LongHistoryTest : public ::testing::Test {
 protected:
  // A history of `count` entries, "entry 1" the oldest, stored in one transaction.
  void storeEntries(int count) {
    ASSERT_EQ(korvix({"history"}).exitStatus, 0);  // makes the data folder and its history
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((home / "scans.2.0.sqlite").c_str(), &db), SQLITE_OK);
    const auto insert = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(count) +
                        ") INSERT INTO SCAN (text, stamp, bin, flag, latitude, longitude)"
                        " SELECT 'entry ' || i, 1765000000 + i, NULL, 0, 0, 0 FROM n";
    EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  ChildProcess korvix(const std::vector<std::string>& arguments) {
    return ChildProcess::run(KORVIX_EXECUTABLE, arguments, scratch / "run", {{"KORVIX_HOME", home.string()}},
                             std::nullopt);
  }

  // Runs the gestures as a script; each `show` gives one screen.
  std::vector<std::string> screens(const std::string& gestures, int expectedStatus = 0, std::string* err = nullptr) {
    const auto script = scratch / "walk.gestures";
    std::ofstream(script) << gestures;
    const auto run = korvix({"--script", script.string()});
    EXPECT_EQ(run.exitStatus, expectedStatus) << run.err;
    if (err) *err = run.err;
    std::vector<std::string> shown;
    for (std::size_t start = 0; start < run.out.size();) {
      auto next = run.out.find("\n+- ", start);
      // A screen starts at its bar line, the only "+- " line without a kind after it.
      while (next != std::string::npos && run.out.compare(next + 4, 1, "{") != 0 &&
             run.out.compare(next + 4, 1, "[") != 0) {
        next = run.out.find("\n+- ", next + 1);
      }
      shown.push_back(run.out.substr(start, next == std::string::npos ? std::string::npos : next + 1 - start));
      start = next == std::string::npos ? run.out.size() : next + 1;
    }
    return shown;
  }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path home = scratch / "home";

  void TearDown() override { std::filesystem::remove_all(scratch); }
};

TEST_F(LongHistoryTest, TwentyThousandEntriesShowAScreenfulScrollAndAnyRowOpens) {
  storeEntries(20000);
  const auto shown = screens(
      "tab 4\nshow\nscroll down\nshow\nscroll to 15000\nshow\nscroll up\nshow\ntap row 15000\nshow\nback\nshow\n");
  ASSERT_EQ(shown.size(), 6u);

  // The top of the list: a screenful of the newest entries and a count of the rest.
  const auto top = rowLines(shown[0]);
  ASSERT_EQ(top.size(), 9u) << shown[0];
  EXPECT_TRUE(top.front().starts_with("| 1. <text.png> entry 20000 | ")) << shown[0];
  EXPECT_TRUE(top.back().starts_with("| 9. <text.png> entry 19992 | ")) << shown[0];
  EXPECT_NE(shown[0].find("| \u2026 19,991 more rows below\n+- tabs:"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[0].find("more rows above"), std::string::npos) << shown[0];

  // A page down keeps the row that was at the bottom edge in view.
  const auto second = rowLines(shown[1]);
  ASSERT_EQ(second.size(), 9u) << shown[1];
  EXPECT_TRUE(second.front().starts_with("| 8. ")) << shown[1];
  EXPECT_NE(shown[1].find("| \u2026 7 more rows above\n| 8. "), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("| \u2026 19,984 more rows below\n"), std::string::npos) << shown[1];

  // Row 15000 at the top, then a page back up leaves it at the bottom.
  EXPECT_TRUE(rowLines(shown[2]).front().starts_with("| 15000. <text.png> entry 5001 | ")) << shown[2];
  EXPECT_NE(shown[2].find("| \u2026 14,999 more rows above\n"), std::string::npos) << shown[2];
  EXPECT_TRUE(rowLines(shown[3]).back().starts_with("| 15000. ")) << shown[3];

  // The row opens its entry, and the list comes back where it was.
  EXPECT_NE(shown[4].find("| 1.2 text: entry 5001\n"), std::string::npos) << shown[4];
  EXPECT_EQ(rowLines(shown[5]), rowLines(shown[3]));
}

TEST_F(LongHistoryTest, ScrollGesturesThatFitNothingSaySoAndEndTheScript) {
  storeEntries(30);
  struct Case {
    const char* gestures;
    const char* error;
  };
  const Case cases[] = {
      {"scroll down\n", "scroll down: there is no table on this screen"},
      {"tab 4\nscroll up\n", "scroll up: the table is already at its top"},
      {"tab 4\nscroll to 30\nscroll down\n", "scroll down: the table is already at its end"},
      {"tab 4\nscroll to 31\n", "scroll to 31: there are 30 rows"},
      {"tab 4\nscroll to 2.1\n", "scroll to 2.1: the table has 1 section"},
      {"tab 4\ntap row 31\n", "tap row 31: there are 30 rows"},
      {"tab 4\nscroll sideways\n", "scroll: expected scroll down, scroll up or scroll to N, got \"sideways\""},
      {"tab 4\nscroll to 0\n", "scroll to: expected a number from 1, or section.row, got \"0\""},
  };
  for (const auto& c : cases) {
    std::string err;
    screens(c.gestures, 1, &err);
    EXPECT_NE(err.find(c.error), std::string::npos) << c.gestures << err;
  }
}

TEST_F(LongHistoryTest, TheHistoryCommandPrintsEveryRowForAPipe) {
  storeEntries(100);
  const auto run = korvix({"history"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto rows = rowLines(run.out);
  ASSERT_EQ(rows.size(), 100u);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    EXPECT_TRUE(rows[row].starts_with("| " + std::to_string(row + 1) + ". <text.png> entry " + std::to_string(100 - row) +
                                      " | "))
        << rows[row];
  }
  EXPECT_EQ(run.out.find("more row"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("+- tabs: Profile | Contacts | Scan | [History] | More\n")) << run.out;
}

}  // namespace
}  // namespace korvix::app
