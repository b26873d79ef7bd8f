#include "platform/foundation/FileData.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "platform/foundation/FolderLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf8.h"

namespace platform::foundation {

namespace {

FileStamp stampOf(const struct stat& status) {
  return FileStamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::uint64_t>(status.st_size),
                   static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

// An open descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, answering the system's error text, or none.
  std::optional<std::string> close() {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
  }

 private:
  int fd_;
};

}  // namespace

std::optional<FileStamp> fileStampOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return stampOf(status);
}

FileContents readFile(const std::filesystem::path& path, std::uint64_t mostBytes) {
  using Failure = FileContents::Failure;
  FileContents contents;
  const auto fail = [&](Failure failure, std::string reason) {
    contents.failure = failure;
    contents.reason = std::move(reason);
    contents.bytes.clear();
    return std::move(contents);
  };
  // Non-blocking, so that a pipe in the file's place cannot hold the open for ever.
  const Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (in.get() < 0) {
    if (errno == ENOENT) return fail(Failure::NotFound, "there is no such file");
    return fail(errno == EISDIR ? Failure::NotRegular : Failure::Unreadable,
                errno == EISDIR ? "a folder stands in its place" : std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(in.get(), &status) != 0) return fail(Failure::Unreadable, std::strerror(errno));
  if (S_ISDIR(status.st_mode)) return fail(Failure::NotRegular, "a folder stands in its place");
  if (!S_ISREG(status.st_mode)) return fail(Failure::NotRegular, "it is not a regular file");
  contents.stamp = stampOf(status);
  const auto tooLarge = [&] {
    return fail(Failure::TooLarge, "it is larger than " + std::to_string(mostBytes >> 20) + " MiB");
  };
  if (static_cast<std::uint64_t>(status.st_size) > mostBytes) return tooLarge();
  // Read to the end rather than to the size seen: the file may still be growing.
  contents.bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == contents.bytes.size()) {
      if (got > mostBytes) return tooLarge();
      contents.bytes.resize(got + std::min<std::size_t>(64 * 1024, mostBytes + 1 - got));
    }
    const auto n = ::read(in.get(), contents.bytes.data() + got, contents.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(Failure::Unreadable, std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > mostBytes) return tooLarge();
  contents.bytes.resize(got);
  return contents;
}

std::optional<std::vector<std::uint8_t>> dataWithContentsOfFile(const std::filesystem::path& path,
                                                                 std::uint64_t mostBytes) {
  auto contents = readFile(path, mostBytes);
  if (!contents) return std::nullopt;
  return std::vector<std::uint8_t>(contents.bytes.begin(), contents.bytes.end());
}

namespace {

// A rename reaches the disk with its folder.
void syncFolder(const std::filesystem::path& folder) {
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Renames without replacing: false with errno EEXIST when `to` is taken.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot rename without replacing: look first, then rename.
  std::error_code error;
  if (std::filesystem::symlink_status(to, error).type() != std::filesystem::file_type::not_found) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// A file being written under a name of its own, locked (flock) from its making until it
// takes its final name or is removed, so that a start's clean-up tells it from one a
// killed writer left. Removed when it goes without having been renamed.
class Temporary {
 public:
  // Made in `folder` from the mkostemp pattern `name` (ending in XXXXXX); check `error`.
  Temporary(const std::filesystem::path& folder, const std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string path = (folder / name).string();
      const int fd = ::mkostemp(path.data(), O_CLOEXEC);
      if (fd < 0) {
        error_ = std::strerror(errno);
        return;
      }
      // A clean-up may have taken the new file's lock before this did, and removed it:
      // then it is made again.
      struct stat status {};
      if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0) {
        ::fchmod(fd, 0644);
        fd_ = fd;
        path_ = std::move(path);
        return;
      }
      ::close(fd);
    }
    error_ = "cannot make a temporary file";
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (!path_.empty()) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }

  const std::optional<std::string>& error() const { return error_; }
  const std::string& path() const { return path_; }

  // Writes all of `contents` and makes them reach the disk; the system's error text, or none.
  std::optional<std::string> write(std::string_view contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
      const auto n = ::write(fd_, contents.data() + written, contents.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::string(std::strerror(n == 0 ? EIO : errno));
      written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
  }

  // The file has its final name: nothing is removed any more, and the lock goes with
  // the descriptor.
  void taken() {
    path_.clear();
    ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
  std::string path_;
  std::optional<std::string> error_;
};

// Every temporary a writer makes is named ".korvix-tmp-NAME-XXXXXX": hidden, so that no
// listing of a folder shows it, and of a form no other program uses, so that a start's
// clean-up removes Korvix's own and nothing a person or another program keeps.
constexpr std::string_view kTemporaryPrefix = ".korvix-tmp-";
constexpr std::string_view kUniqueSuffix = "XXXXXX";
// Enough of the final name to tell a person what was being written; the rest of the
// name may take no more than the file system allows.
constexpr std::size_t kMostNameBytesInTemporary = 64;

// The mkostemp pattern of a temporary for the file named `name`.
std::string temporaryNameFor(std::string_view name) {
  return std::string(kTemporaryPrefix) + std::string(utf8Prefix(name, kMostNameBytesInTemporary)) + "-" +
         std::string(kUniqueSuffix);
}

// Writes `contents` to `path` atomically; when `expected` is given, only while the file
// at `path` still has that stamp (none: no file). `replacedMeanwhile` tells which.
std::optional<std::string> replaceFile(const std::filesystem::path& path, std::string_view contents,
                                       const std::optional<std::optional<FileStamp>>& expected,
                                       bool* replacedMeanwhile) {
  Temporary temporary(path.parent_path(), temporaryNameFor(path.filename().string()));
  if (temporary.error()) return temporary.error();
  if (auto error = temporary.write(contents)) return error;
  if (expected && fileStampOf(path) != *expected) {
    *replacedMeanwhile = true;
    return std::nullopt;
  }
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) return std::string(std::strerror(errno));
  temporary.taken();
  syncFolder(path.parent_path());
  return std::nullopt;
}

}  // namespace

std::optional<std::string> writeToFileAtomically(const std::filesystem::path& path, std::string_view contents) {
  return replaceFile(path, contents, std::nullopt, nullptr);
}

std::optional<std::string> changeSharedFile(const std::filesystem::path& file,
                                            const std::function<FileChange(const FileContents& now)>& change) {
  const auto lock = FolderLock::take(file.parent_path());
  if (!lock) return std::string("another Korvix kept the data folder locked too long");
  // A program that takes no lock and rewrites the file again and again could keep the
  // change from ever landing: a few tries, then it is told.
  constexpr int kMostTries = 5;
  for (int attempt = 0; attempt < kMostTries; ++attempt) {
    const auto now = readFile(file);
    auto outcome = change(now);
    if (outcome.refusal) return outcome.refusal;
    if (!outcome.write) return std::nullopt;
    bool replacedMeanwhile = false;
    if (auto error = replaceFile(file, *outcome.write, now.stamp, &replacedMeanwhile)) return error;
    if (!replacedMeanwhile) return std::nullopt;
    Log::write("changeSharedFile", file.string() + " changed while it was being rewritten; applying the change again");
  }
  return std::string("another program keeps changing ") + file.filename().string();
}

NewFile writeToNewFileAtomically(const std::filesystem::path& folder, const std::function<std::string(int)>& nameFor,
                                 int mostNames, std::string_view contents) {
  // Named after the first name it may take, for a person who finds one a kill left.
  const auto firstName = mostNames > 0 ? std::filesystem::path(nameFor(0)).filename().string() : std::string();
  Temporary temporary(folder, temporaryNameFor(firstName));
  if (temporary.error()) return {std::nullopt, temporary.error()};
  if (auto error = temporary.write(contents)) return {std::nullopt, std::move(error)};
  errno = EEXIST;  // no name at all to try
  for (int n = 0; n < mostNames; ++n) {
    const auto path = folder / nameFor(n);
    if (renameWithoutReplacing(temporary.path(), path)) {
      temporary.taken();
      syncFolder(folder);
      return {path, std::nullopt};
    }
    if (errno != EEXIST) break;
  }
  return {std::nullopt, errno == EEXIST ? "no free name" : std::strerror(errno)};
}

namespace {

// Six characters of a mkstemp name.
bool isUniqueSuffix(std::string_view text) {
  if (text.size() != kUniqueSuffix.size()) return false;
  return std::ranges::all_of(text, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Only the names writers give their temporaries: a name of another form (NAME.tmp, which
// a person or another program may use too, included) is never Korvix's to remove.
bool isTemporaryName(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || name.size() < kTemporaryPrefix.size() + 1 + kUniqueSuffix.size()) {
    return false;
  }
  const auto suffix = name.size() - kUniqueSuffix.size();
  return name[suffix - 1] == '-' && isUniqueSuffix(name.substr(suffix));
}

}  // namespace

int removeAbandonedTemporaries(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return 0;
  int removed = 0;
  for (const auto& entry : entries) {
    const auto name = entry.path().filename().string();
    if (!isTemporaryName(name) || !entry.is_regular_file(error)) continue;
    const Descriptor fd(::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) continue;
    // A live writer holds the lock until the file has its final name.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (::unlink(entry.path().c_str()) == 0) {
      ++removed;
      Log::write("removeAbandonedTemporaries", "removed " + entry.path().string() + ", left by a write that did not finish");
    }
  }
  return removed;
}

namespace {

// Enough for any real history of damage; past it something keeps damaging the file and
// the names are not searched for ever.
constexpr int kMostCopiesAside = 1000;

std::string asideName(const std::filesystem::path& file, int n) {
  const std::string base = file.filename().string() + ".corrupt";
  return n == 0 ? base : base + "." + std::to_string(n);
}

void tellKeptAside(const std::filesystem::path& file, const std::filesystem::path& aside, std::string_view reason) {
  Log::write("keepAside", "kept " + file.string() + " aside as " + aside.string() + ": " + std::string(reason));
  NotificationCenter::defaultCenter().postNotification(
      Notification{std::string(kFileKeptAsideNotification),
                   nullptr,
                   {{"file", file}, {"aside", aside}, {"reason", std::string(reason)}}});
}

}  // namespace

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string_view reason) {
  // A folder or a device in the file's place is the user's too, and not ours to move.
  std::error_code status;
  if (!std::filesystem::is_regular_file(std::filesystem::status(file, status))) {
    Log::write("keepAside", "cannot keep " + file.string() + " aside (" + std::string(reason) + "): not a file");
    return std::nullopt;
  }
  for (int n = 0; n < kMostCopiesAside; ++n) {
    const auto aside = file.parent_path() / asideName(file, n);
    if (renameWithoutReplacing(file, aside)) {
      tellKeptAside(file, aside, reason);
      return aside;
    }
    if (errno != EEXIST) break;
  }
  const std::string error = errno == EEXIST ? "no free name" : std::strerror(errno);
  Log::write("keepAside", "cannot keep " + file.string() + " aside (" + std::string(reason) + "): " + error);
  return std::nullopt;
}

std::optional<std::filesystem::path> keepCopyAside(const std::filesystem::path& file, std::string_view contents,
                                                   std::string_view reason) {
  const auto copy = writeToNewFileAtomically(
      file.parent_path(), [&file](int n) { return asideName(file, n); }, kMostCopiesAside, contents);
  if (!copy) {
    Log::write("keepAside",
               "cannot keep a copy of " + file.string() + " aside (" + std::string(reason) + "): " + *copy.error);
    return std::nullopt;
  }
  tellKeptAside(file, *copy.path, reason);
  return copy.path;
}

}  // namespace platform::foundation
