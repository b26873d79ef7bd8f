#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

// The most bytes read from a data file (a card, a calendar, the settings): more than any
// real one holds, and little enough that reading it never exhausts memory.
inline constexpr std::uint64_t kMostDataFileBytes = 64ull << 20;

// What stands at a path when it was read: enough to tell whether another program has
// replaced or rewritten it since.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path`, or none when nothing is there.
std::optional<FileStamp> fileStampOf(const std::filesystem::path& path);

// A whole file read, or why not.
struct FileContents {
  enum class Failure { None, NotFound, NotRegular, TooLarge, Unreadable };
  Failure failure = Failure::None;
  std::string bytes;
  // The file read (none when there was none), and the reason text of a failure.
  std::optional<FileStamp> stamp;
  std::string reason;
  explicit operator bool() const { return failure == Failure::None; }
};

// Reads the whole regular file at `path`, at most `mostBytes` of it: a larger file, a
// folder, a pipe or a device is a failure, never a read without end.
FileContents readFile(const std::filesystem::path& path, std::uint64_t mostBytes = kMostDataFileBytes);

// The bytes of a file; none when it cannot be read (missing, a folder, no permission, or
// larger than `mostBytes`).
std::optional<std::vector<std::uint8_t>> dataWithContentsOfFile(const std::filesystem::path& path,
                                                                 std::uint64_t mostBytes = kMostDataFileBytes);

// Writes `contents` to `path` through a temporary file beside it that reaches the disk
// before it takes the file's place, so that a crash leaves the old file or the new one,
// never a part of either. The temporary's name is the writer's own
// (".korvix-tmp-NAME-XXXXXX"), and it is locked while it is written, so that writers
// never meet and a start can tell an abandoned one (see removeAbandonedTemporaries).
// Answers the system's error text, or none on success.
std::optional<std::string> writeToFileAtomically(const std::filesystem::path& path, std::string_view contents);

// What a change to a shared file makes of the file as it is now: the bytes to write,
// nothing to write, or why it may not be changed.
struct FileChange {
  std::optional<std::string> write;
  std::optional<std::string> refusal;
  static FileChange writing(std::string bytes) { return {std::move(bytes), std::nullopt}; }
  static FileChange nothing() { return {}; }
  static FileChange refused(std::string why) { return {std::nullopt, std::move(why)}; }
};

// Applies one change to a file that other processes and programs change too, to what
// the file holds at that moment and never to a copy read earlier: under the lock of the
// file's folder (FolderLock) the file is read (at most kMostDataFileBytes), `change`
// makes the new bytes from it, and they replace the file atomically. Programs that take
// no lock are caught just before the rename: when the file is no longer the one read,
// it is read and the change applied again. `change` may run several times, and runs
// under the lock (it may take it again). Answers the error or refusal text, or none
// when the change was written or had nothing to write.
std::optional<std::string> changeSharedFile(const std::filesystem::path& file,
                                            const std::function<FileChange(const FileContents& now)>& change);

// Removes, in `folder` (not below it), the temporaries that writers killed before they
// finished left behind: the files named ".korvix-tmp-NAME-XXXXXX" whose lock it can take,
// so that a live writer's is never touched. Nothing else goes, whatever its name says
// (NAME.tmp is as likely a person's or another program's as an earlier Korvix's), and
// never a file kept aside (NAME.corrupt...). Answers how many it removed.
int removeAbandonedTemporaries(const std::filesystem::path& folder);

// What writing a new file came to: the path it took, or the system's error text.
struct NewFile {
  std::optional<std::filesystem::path> path;
  std::optional<std::string> error;
  explicit operator bool() const { return path.has_value(); }
};

// Writes `contents` as a new file in the existing `folder`, as safely as
// writeToFileAtomically, under the first of the names `nameFor(0)`, `nameFor(1)`, ...
// (at most `mostNames` of them) that no file holds, and never in place of a file, not
// even one that appears while it writes.
NewFile writeToNewFileAtomically(const std::filesystem::path& folder,
                                 const std::function<std::string(int)>& nameFor, int mostNames,
                                 std::string_view contents);

// Posted, on the calling thread, each time keepAside or keepCopyAside has kept a file of
// the user's aside, so that the person can be told: its userInfo holds "file" and "aside"
// (std::filesystem::path) and "reason" (std::string).
inline constexpr std::string_view kFileKeptAsideNotification = "FileKeptAside";

// Keeps a damaged file of the user's out of the way of the next write: renames it to the
// first free name of NAME.corrupt, NAME.corrupt.1, NAME.corrupt.2, ..., so that an earlier
// copy kept aside is never replaced, and logs one line naming the file and the reason.
// Answers the new path, or none (with a log line saying why) when it could not be moved.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string_view reason);
// The same for a file that stays in use: `contents`, what was read from `file`, are
// written whole to the first free one of those names, and `file` is left as it is.
std::optional<std::filesystem::path> keepCopyAside(const std::filesystem::path& file, std::string_view contents,
                                                   std::string_view reason);

}  // namespace platform::foundation
