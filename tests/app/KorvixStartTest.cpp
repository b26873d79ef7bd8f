// What a start of the korvix command does with the data folder it is given: what killed
// writers left is removed, settings it cannot read are left alone, with a notice, and
// settings it cannot use are kept aside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryDataFolder.h"
#include "platform/foundation/FileData.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;

class KorvixStartTest : public ::testing::Test {
 protected:
  ChildProcess korvix(const std::string& gestures) {
    const auto input = scratch / "gestures";
    std::ofstream(input, std::ios::binary) << gestures;
    return ChildProcess::run(KORVIX_EXECUTABLE, {"--home", home.string()}, scratch / "run", {}, input);
  }
  void write(const std::filesystem::path& path, const std::string& text = "written") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void TearDown() override { std::filesystem::remove_all(scratch); }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path home = scratch / "home";
};

TEST_F(KorvixStartTest, AStartRemovesTheTemporariesOfKilledWritesAndNothingElse) {
  const std::vector<std::filesystem::path> abandoned{
      home / ".korvix-tmp-AddressBook.vcf-abc123",        home / ".korvix-tmp-Calendar.ics-Zz9Yx8",
      home / "PhotoAlbum" / ".korvix-tmp-IMG_0001.png-abc123", home / "Outbox" / ".korvix-tmp-mail-001.eml-Q1w2E3",
      home / "Printed" / ".korvix-tmp-Untitled.pdf-x9Y8z7",  home / "Pasteboard" / ".korvix-tmp-pasteboard.png-abc123"};
  const std::vector<std::filesystem::path> kept{
      home / "AddressBook.vcf.corrupt", home / "AddressBook.vcf.corrupt.1", home / "notes.txt",
      home / "PhotoAlbum" / "photo.png", home / "Outbox" / "message-1.eml",
      // A person's notes and picture, and the book another program is writing.
      home / "notes.tmp", home / "PhotoAlbum" / "holiday.tmp", home / "AddressBook.vcf.tmp",
      // What earlier versions named their temporaries: such names are anybody's.
      home / ".AddressBook.vcf.tmp-ABC123", home / "Calendar.ics.abc123", home / "Outbox" / ".new-Q1w2E3",
      // Not one of the folders Korvix writes to.
      home / "Elsewhere" / ".korvix-tmp-notes.txt-abc123"};
  for (const auto& path : abandoned) write(path, "part of a write");
  for (const auto& path : kept) write(path);
  // A live writer's temporary: its writer (here this test) holds its lock.
  const auto live = home / "Outbox" / ".korvix-tmp-mail-002.eml-live01";
  write(live, "being written");
  const int fd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  const auto run = korvix("quit\n");
  ::close(fd);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  for (const auto& path : abandoned) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const auto& path : kept) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(platform::foundation::readFile(path).bytes, "written") << path;
  }
  EXPECT_TRUE(std::filesystem::exists(live));
}

TEST_F(KorvixStartTest, SettingsTooLargeToReadAreLeftInPlaceAndTheStartSaysSo) {
  const auto settings = home / "UserDefaults.json";
  write(settings, "{");
  // Sparse: it costs no disk, and reading it whole would cost the memory.
  const auto size = platform::foundation::kMostDataFileBytes + 1;
  std::filesystem::resize_file(settings, size);

  // The More tab's switch changes for the run, and is not saved.
  const auto run = korvix("show\ntab 5\nswitch \"Support 1D Barcode\" on\nshow\nquit\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("notice (error): Settings cannot be saved"), std::string::npos) << run.out;
  EXPECT_EQ(std::filesystem::file_size(settings), size);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(std::ranges::none_of(names, [](const std::string& name) {
    return name.starts_with("UserDefaults.json") && name != "UserDefaults.json";
  })) << "nothing kept aside or written beside it";
}

TEST_F(KorvixStartTest, SettingsNestedTooDeepAreKeptAsideAndTheRunGoesOnWithTheDefaults) {
  std::string settings = "{\"BrowserTypeIndex\": 2, \"a\": ";
  for (int level = 0; level < 60000; ++level) settings += "{\"a\":";
  settings += "1" + std::string(60001, '}');
  write(home / "UserDefaults.json", settings);

  const auto run = korvix("quit\n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(platform::foundation::readFile(home / "UserDefaults.json.corrupt").bytes, settings);

  // What a first start in an empty data folder has, and not the kept file's browser.
  const auto fresh = scratch / "fresh";
  std::filesystem::create_directories(fresh);
  const auto firstStart =
      ChildProcess::run(KORVIX_EXECUTABLE, {"--home", fresh.string()}, scratch / "run", {}, scratch / "gestures");
  EXPECT_EQ(firstStart.exitStatus, 0) << firstStart.err;
  EXPECT_EQ(platform::foundation::readFile(home / "UserDefaults.json").bytes,
            platform::foundation::readFile(fresh / "UserDefaults.json").bytes);

  // And the start after it reads the settings that run wrote.
  const auto next = korvix("quit\n");
  EXPECT_EQ(next.exitStatus, 0) << next.err;
  EXPECT_FALSE(std::filesystem::exists(home / "UserDefaults.json.corrupt.1"));
}

}  // namespace
}  // namespace korvix::app
