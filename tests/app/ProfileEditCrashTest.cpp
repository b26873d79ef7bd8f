// A korvix killed during an edit of the own card, at any moment: the address book, which
// holds other people, never keeps the own card, and the slot holds its card whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileText.h"
#include "KorvixSession.h"
#include "TemporaryDataFolder.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;
using korvix::testing::KorvixSession;
using ::testing::HasSubstr;
using ::testing::Not;

std::string contents(const std::filesystem::path& path) { return korvix::testing::fileText(path); }

// The profile tab's editor, opened on the seeded card, a name typed into it.
const std::vector<std::string> kEdit = {"tab 1", "button \"Edit\"", "wait 0.5", "tap \"First\"", "type \"Killme\""};

// Another person in the address book before each run, as another program wrote it.
constexpr const char* kBook =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Bob;;;\r\nFN:Bob\r\nX-KORVIX-RECORD-ID:1\r\nEND:VCARD\r\n";

// The system calls at which a file takes its place or reaches the disk.
constexpr const char* kKillCalls = "rename,renameat,renameat2,fsync,fdatasync,unlink,unlinkat";

class ProfileEditCrashTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home); }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  void freshHome() {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    std::ofstream(home / "AddressBook.vcf", std::ios::binary) << kBook;
  }
  std::string book() const { return contents(home / "AddressBook.vcf"); }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path home = scratch / "home";
};

TEST_F(ProfileEditCrashTest, AKorvixKilledWithTheEditorOpenLeavesTheAddressBookAsItWas) {
  freshHome();
  KorvixSession korvix(KORVIX_EXECUTABLE, home, scratch / "run");
  for (const auto& gesture : kEdit) ASSERT_NE(korvix.step(gesture), "") << gesture << ": " << korvix.errors();
  ASSERT_THAT(korvix.show(), HasSubstr("Killme"));
  korvix.kill();

  EXPECT_EQ(book(), kBook);
  EXPECT_THAT(contents(home / "myprofile0.vcf"), Not(HasSubstr("Killme")));
}

TEST_F(ProfileEditCrashTest, AKillAtEachWriteOfTheEditsDoneLeavesNoOwnCardInTheAddressBook) {
  const auto strace = ChildProcess::findOnPath("strace");
  if (!strace) GTEST_SKIP() << "strace is not installed";
  std::ofstream road(scratch / "edit.gestures", std::ios::binary);
  for (const auto& gesture : kEdit) road << gesture << '\n';
  road << "button \"Done\"\nwait 0.5\n";
  road.close();
  const auto run = [&](int killAt) {
    std::vector<std::string> arguments{
        "-f", "-qq", "-o", (scratch / "trace").string(), "-e", std::string("trace=") + kKillCalls};
    if (killAt > 0) {
      arguments.push_back("-e");
      arguments.push_back(std::string("inject=") + kKillCalls + ":signal=KILL:when=" + std::to_string(killAt));
    }
    arguments.insert(arguments.end(),
                     {KORVIX_EXECUTABLE, "--home", home.string(), "--script", (scratch / "edit.gestures").string()});
    // LeakSanitizer cannot work in a traced process.
    return ChildProcess::run(*strace, arguments, scratch / "run", {{"ASAN_OPTIONS", "detect_leaks=0"}});
  };

  freshHome();
  const auto whole = run(0);
  if (whole.exitStatus != 0 && whole.err.find("ptrace") != std::string::npos) GTEST_SKIP() << whole.err;
  ASSERT_EQ(whole.exitStatus, 0) << whole.err;
  ASSERT_THAT(contents(home / "myprofile0.vcf"), HasSubstr("JaneKillme"));
  EXPECT_EQ(book(), kBook);
  const auto trace = contents(scratch / "trace");
  const auto calls = static_cast<int>(std::count(trace.begin(), trace.end(), '\n'));
  ASSERT_GT(calls, 0);

  for (int killAt = 1; killAt <= calls; ++killAt) {
    SCOPED_TRACE("killed at call " + std::to_string(killAt) + " of " + std::to_string(calls));
    freshHome();
    run(killAt);
    EXPECT_EQ(book(), kBook);
    // The slot holds the seed or the edit, whole, once it is there.
    if (std::filesystem::exists(home / "myprofile0.vcf")) {
      EXPECT_THAT(contents(home / "myprofile0.vcf"), HasSubstr("END:VCARD"));
    }
  }
}

}  // namespace
}  // namespace korvix::app
