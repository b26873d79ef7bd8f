// The data folder's files: what a start removes of writes that never finished, and the
// folder's lock that processes take around a change.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TemporaryDataFolder.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/FolderLock.h"
#include "platform/foundation/Log.h"

namespace platform::foundation {
namespace {

using korvix::testing::TemporaryDataFolder;

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

// A file opened and flock'ed as a live writer holds its temporary.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() { ::close(fd_); }

 private:
  int fd_;
};

TEST(RemoveAbandonedTemporaries, RemovesWhatKilledWritersLeftButNotALiveWritersNorAnythingElse) {
  TemporaryDataFolder folder;
  const std::vector<std::string> abandoned{".UserDefaults.json.tmp-abc123", ".AddressBook.vcf.tmp-Zz9Yx8",
                                           ".new-abc123", "Calendar.ics.abc123", "UserDefaults.json.tmp"};
  const std::vector<std::string> kept{
      ".korvix.lock",          "Calendar.ics",          "Calendar.ics.corrupt", "UserDefaults.json",
      "UserDefaults.json.corrupt", "UserDefaults.json.corrupt.1", "notes.txt", ".new-abc",
      "photo-0001.png",        "scans.2.0.sqlite"};
  for (const auto& name : abandoned) std::ofstream(folder.path() / name) << "part of a write";
  for (const auto& name : kept) std::ofstream(folder.path() / name) << "the user's";
  // Below the folder, and a folder with a temporary's name: not ours to look at.
  std::filesystem::create_directories(folder.path() / "PhotoAlbum");
  std::ofstream(folder.path() / "PhotoAlbum" / ".new-abc123") << "part of a write";
  std::filesystem::create_directories(folder.path() / ".new-folder");
  const HeldFile live(folder.path() / ".Calendar.ics.tmp-live01");

  Log::Capture log;
  EXPECT_EQ(removeAbandonedTemporaries(folder.path()), static_cast<int>(abandoned.size()));
  EXPECT_EQ(log.lines().size(), abandoned.size()) << "one line for each file removed";

  auto expected = kept;
  expected.insert(expected.end(), {".Calendar.ics.tmp-live01", ".new-folder", "PhotoAlbum"});
  std::ranges::sort(expected);
  EXPECT_EQ(namesIn(folder.path()), expected);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "PhotoAlbum" / ".new-abc123"));
  EXPECT_EQ(removeAbandonedTemporaries(folder.path() / "missing"), 0);
}

// Whether the folder's lock file is flock'ed by some other open of it (this process's
// own lock included: flock locks belong to an open file, not to a process).
bool lockedElsewhere(const std::filesystem::path& folder) {
  const int fd = ::open((folder / FolderLock::kFileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

bool takenOnAnotherThread(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
  bool taken = false;
  std::thread([&] { taken = FolderLock::take(folder, patience).has_value(); }).join();
  return taken;
}

TEST(FolderLock, AnotherProcessHoldingTheLockMakesTakeGiveUpAfterItsPatience) {
  TemporaryDataFolder folder;
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only what is safe after a fork: hold the lock until the parent lets go of the pipe.
    ::close(release[1]);
    ::close(ready[0]);
    const int fd = ::open((folder.path() / FolderLock::kFileName).c_str(), O_RDWR | O_CREAT, 0644);
    char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'L' : 'F';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ASSERT_EQ(state, 'L');

  constexpr std::chrono::milliseconds kPatience{300};
  const auto start = std::chrono::steady_clock::now();
  {
    Log::Capture log;
    EXPECT_FALSE(FolderLock::take(folder.path(), kPatience));
    EXPECT_EQ(log.lines().size(), 1u);
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, kPatience);

  ::close(release[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(ready[0]);
  EXPECT_TRUE(FolderLock::take(folder.path(), kPatience));
}

TEST(FolderLock, TakesNestInOneThreadAndOtherThreadsWaitUntilTheLast) {
  TemporaryDataFolder folder;
  auto outer = FolderLock::take(folder.path());
  ASSERT_TRUE(outer);
  EXPECT_TRUE(lockedElsewhere(folder.path()));
  {
    // Taken again at once, even with no patience at all.
    const auto inner = FolderLock::take(folder.path(), std::chrono::milliseconds(0));
    EXPECT_TRUE(inner);
  }
  EXPECT_TRUE(lockedElsewhere(folder.path())) << "the outer take still holds it";
  {
    Log::Capture log;
    EXPECT_FALSE(takenOnAnotherThread(folder.path(), std::chrono::milliseconds(100)));
  }
  outer.reset();
  EXPECT_FALSE(lockedElsewhere(folder.path()));
  EXPECT_TRUE(takenOnAnotherThread(folder.path(), std::chrono::milliseconds(100)));
}

}  // namespace
}  // namespace platform::foundation
