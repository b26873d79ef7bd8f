// A korvix killed at any write-side system call leaves a data folder the next start reads
// whole: every file either as it was or as it became, no stray own card and no card of the
// More tab's contact form in the address book, no empty print job, and no temporary once
// the next start has run. The kills come from strace's fault injection, from outside the
// program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileText.h"
#include "TemporaryDataFolder.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;

std::string contents(const std::filesystem::path& path) { return korvix::testing::fileText(path); }

// The More tab's contact form, a name typed into it, then Done: its card goes to the
// history, and only there.
constexpr const char* kContactForm = R"(tab 5
tap "Contact"
wait 0.5
tap "First"
type "Kim"
button "Done"
wait 0.5
)";

// A road through every store that a kill may cut: the own card edited, shown as a QR
// code, printed and mailed; a contact, a setting and an event added.
const std::string kRoad = std::string(R"(tab 1
button "Edit"
wait 0.5
tap "First"
type "Killme"
button "Done"
wait 0.5
button "QR Code"
wait 0.5
button "Action"
sheet "Print"
sheet "Print"
wait 0.5
button "Action"
sheet "Email"
wait 0.3
button "Send"
wait 0.3
back
wait 0.5
)") + kContactForm + R"(tab 5
switch "Support 1D Barcode" on
tap "New Event"
wait 0.5
tap "Title"
type "Killed dinner"
button "Done"
wait 0.5
)";

// Someone in the address book before the contact form's road, as another program wrote it.
constexpr const char* kBook =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Bob;;;\r\nFN:Bob\r\nX-KORVIX-RECORD-ID:1\r\nEND:VCARD\r\n";

// The system calls by which a run changes what is on disk.
constexpr const char* kWriteCalls =
    "write,pwrite64,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat,ftruncate";

class KillPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strace = ChildProcess::findOnPath("strace");
    if (!strace) GTEST_SKIP() << "strace is not installed";
    const auto probe = ChildProcess::run(*strace, {"-f", "-qq", "-o", "/dev/null", "true"}, scratch / "probe");
    if (probe.exitStatus != 0) GTEST_SKIP() << "strace cannot trace here: " << probe.err;
    std::ofstream(scratch / "road.gestures", std::ios::binary) << kRoad;
    std::ofstream(scratch / "form.gestures", std::ios::binary) << kContactForm;
    std::ofstream(scratch / "start.gestures", std::ios::binary) << "quit\n";
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  // Runs the road under strace; `killAt` > 0 kills it at that write-side call.
  ChildProcess road(const std::filesystem::path& home, int killAt, const std::filesystem::path& trace,
                    const std::string& gestures = "road.gestures") {
    // -y names the file behind each descriptor.
    std::vector<std::string> arguments{
        "-f", "-qq", "-y", "-o", trace.string(), "-e", std::string("trace=") + kWriteCalls};
    if (killAt > 0) {
      arguments.push_back("-e");
      arguments.push_back(std::string("inject=") + kWriteCalls + ":signal=KILL:when=" + std::to_string(killAt));
    }
    arguments.insert(arguments.end(),
                     {KORVIX_EXECUTABLE, "--home", home.string(), "--script", (scratch / gestures).string()});
    // LeakSanitizer cannot work in a traced process.
    return ChildProcess::run(*strace, arguments, scratch / "run", {{"ASAN_OPTIONS", "detect_leaks=0"}});
  }

  // What is wrong with the data folder after a killed run and a new start.
  std::vector<std::string> faults(const std::filesystem::path& home) {
    std::vector<std::string> found;
    // Earlier versions' forms too: a writer still using one would leave it.
    static const std::regex temporary(
        R"(^\.korvix-tmp-.*-\w{6}$|^\..*\.tmp-\w{6}$|^\.new-\w{6}$|^Calendar\.ics\.\w{6}$|\.tmp$)");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
      const auto name = entry.path().filename().string();
      if (std::regex_search(name, temporary)) found.push_back("temporary left: " + entry.path().string());
      if (name.find(".corrupt") != std::string::npos) found.push_back("kept aside: " + entry.path().string());
      if (entry.path().parent_path().filename() == "Printed" && entry.file_size() == 0) {
        found.push_back("empty print job: " + name);
      }
    }
    const auto book = contents(home / "AddressBook.vcf");
    if (book.find("Killme") != std::string::npos) found.push_back("the own card is in the address book");
    if (book.find("Kim") != std::string::npos) found.push_back("the contact form's card is in the address book");
    if (std::filesystem::exists(home / "UserDefaults.json") &&
        !nlohmann::json::parse(contents(home / "UserDefaults.json"), nullptr, false).is_object()) {
      found.push_back("the settings do not parse");
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((home / "scans.2.0.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* check = nullptr;
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
      if (sqlite3_step(check) != SQLITE_ROW ||
          std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) != "ok") {
        found.push_back("the history is damaged");
      }
      sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return found;
  }

  // The numbers (from 1) of a trace's write-side calls that reach a file or a folder: the
  // sanitizers' own writes into pipes change nothing on disk.
  static std::vector<int> fileCallsIn(const std::string& trace) {
    std::vector<int> numbers;
    std::istringstream lines(trace);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (line.find("<pipe:[") == std::string::npos) numbers.push_back(number);
    }
    return numbers;
  }

  // Starts korvix on the data folder once more, as the person does after a kill.
  void startAgain(const std::filesystem::path& home, const std::string& after) {
    const auto start = ChildProcess::run(KORVIX_EXECUTABLE,
                                         {"--home", home.string(), "--script", (scratch / "start.gestures").string()},
                                         scratch / "start");
    EXPECT_EQ(start.exitStatus, 0) << after << ": " << start.err;
  }

  std::optional<std::filesystem::path> strace;
  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
};

TEST_F(KillPointsTest, AKillAtAnyWriteLeavesADataFolderTheNextStartReadsWhole) {
  // The whole road once, to count its write-side calls.
  const auto whole = road(scratch / "whole", 0, scratch / "whole.trace");
  ASSERT_EQ(whole.exitStatus, 0) << whole.err;
  const auto trace = contents(scratch / "whole.trace");
  const auto calls = static_cast<int>(std::count(trace.begin(), trace.end(), '\n'));
  ASSERT_GT(calls, 10);
  EXPECT_THAT(faults(scratch / "whole"), ::testing::IsEmpty());

  // Kill points spread over the road, the first and the last among them.
  constexpr int kPoints = 24;
  for (int point = 0; point < kPoints; ++point) {
    const int killAt = 1 + point * (calls - 1) / (kPoints - 1);
    const auto home = scratch / ("killed-" + std::to_string(killAt));
    road(home, killAt, scratch / "killed.trace");
    startAgain(home, "after a kill at call " + std::to_string(killAt));
    EXPECT_THAT(faults(home), ::testing::IsEmpty()) << "after a kill at call " << killAt << " of " << calls;
    std::filesystem::remove_all(home);
  }
}

TEST_F(KillPointsTest, TheContactFormsCardNeverStaysInTheAddressBookWhereverARunIsKilled) {
  const auto home = scratch / "form";
  const auto fresh = [&home] {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::ofstream(home / "AddressBook.vcf", std::ios::binary) << kBook;
  };
  fresh();
  const auto whole = road(home, 0, scratch / "form.trace", "form.gestures");
  ASSERT_EQ(whole.exitStatus, 0) << whole.err;
  ASSERT_THAT(korvix::testing::fileText(home / "scans.2.0.sqlite"), ::testing::HasSubstr("Kim"));
  EXPECT_EQ(contents(home / "AddressBook.vcf"), kBook);
  EXPECT_THAT(faults(home), ::testing::IsEmpty());
  const auto calls = fileCallsIn(contents(scratch / "form.trace"));
  ASSERT_GT(calls.size(), 10u);

  for (const int killAt : calls) {
    const auto at = "after a kill at call " + std::to_string(killAt);
    fresh();
    road(home, killAt, scratch / "killed.trace", "form.gestures");
    startAgain(home, at);
    EXPECT_EQ(contents(home / "AddressBook.vcf"), kBook) << at;
    EXPECT_THAT(faults(home), ::testing::IsEmpty()) << at;
  }
}

}  // namespace
}  // namespace korvix::app
