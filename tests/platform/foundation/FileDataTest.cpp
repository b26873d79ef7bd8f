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
#include <regex>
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
  const std::vector<std::string> abandoned{".korvix-tmp-UserDefaults.json-abc123",
                                           ".korvix-tmp-AddressBook.vcf-Zz9Yx8", ".korvix-tmp--Q1w2E3"};
  const std::vector<std::string> kept{
      ".korvix.lock", "Calendar.ics", "Calendar.ics.corrupt", "UserDefaults.json", "UserDefaults.json.corrupt",
      "UserDefaults.json.corrupt.1", "notes.txt", "photo-0001.png", "scans.2.0.sqlite",
      // A person's and other programs' files, and what earlier versions named their
      // temporaries: such names are anybody's.
      "notes.tmp", "AddressBook.vcf.tmp", "UserDefaults.json.tmp", ".AddressBook.vcf.tmp-ABC123", ".new-abc123",
      "Calendar.ics.abc123",
      // Near misses of the temporaries' form.
      ".korvix-tmp-notes", ".korvix-tmp-notes-abc12", ".korvix-tmp-notes-abc1234", ".korvix-tmp-notes_abc123",
      ".korvix-tmp-notes-abc.23", "korvix-tmp-notes-abc123", ".korvix-tmp-notes-abc123.corrupt"};
  for (const auto& name : abandoned) std::ofstream(folder.path() / name) << "part of a write";
  for (const auto& name : kept) std::ofstream(folder.path() / name) << "the user's";
  // Below the folder, and a folder with a temporary's name: not ours to look at.
  std::filesystem::create_directories(folder.path() / "PhotoAlbum");
  std::ofstream(folder.path() / "PhotoAlbum" / ".korvix-tmp-IMG_0001.png-abc123") << "part of a write";
  std::filesystem::create_directories(folder.path() / ".korvix-tmp-folder-abc123");
  const HeldFile live(folder.path() / ".korvix-tmp-Calendar.ics-live01");

  Log::Capture log;
  EXPECT_EQ(removeAbandonedTemporaries(folder.path()), static_cast<int>(abandoned.size()));
  EXPECT_EQ(log.lines().size(), abandoned.size()) << "one line for each file removed";

  auto expected = kept;
  expected.insert(expected.end(), {".korvix-tmp-Calendar.ics-live01", ".korvix-tmp-folder-abc123", "PhotoAlbum"});
  std::ranges::sort(expected);
  EXPECT_EQ(namesIn(folder.path()), expected);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "PhotoAlbum" / ".korvix-tmp-IMG_0001.png-abc123"));
  EXPECT_EQ(removeAbandonedTemporaries(folder.path() / "missing"), 0);
}

TEST(RemoveAbandonedTemporaries, AWritersTemporaryHasTheFormItRemovesAndStaysWhileItIsWritten) {
  TemporaryDataFolder folder;
  // The first name is taken, so the writer asks for the second one with its temporary
  // written and not yet renamed.
  std::ofstream(folder.path() / "IMG_0001.png") << "an earlier picture";
  std::vector<std::string> whileWriting;
  int removedWhileWriting = -1;
  const auto written = writeToNewFileAtomically(
      folder.path(),
      [&](int n) {
        if (n == 1) {
          whileWriting = namesIn(folder.path());
          removedWhileWriting = removeAbandonedTemporaries(folder.path());
        }
        return "IMG_000" + std::to_string(n + 1) + ".png";
      },
      2, "a picture");
  ASSERT_TRUE(written) << written.error.value_or("");
  EXPECT_EQ(removedWhileWriting, 0);
  ASSERT_EQ(whileWriting.size(), 2u);
  EXPECT_TRUE(std::regex_match(whileWriting[0], std::regex(R"(\.korvix-tmp-IMG_0001\.png-[A-Za-z0-9]{6})")))
      << whileWriting[0];
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"IMG_0001.png", "IMG_0002.png"}));

  // A name as long as a file's may be still has room for its temporary's.
  const auto longName = folder.path() / (std::string(63, 'a') + "\u00e9" + std::string(185, 'b'));
  EXPECT_EQ(writeToFileAtomically(longName, "long"), std::nullopt);
  EXPECT_EQ(readFile(longName).bytes, "long");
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
