#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform::foundation {

// A log file that several processes append to at once. Each line goes in with one write
// at the end of the file (O_APPEND), so lines of different processes never mix. When the
// file has grown past `limit` bytes it is renamed NAME.1, replacing the older one, and a
// new file begins. A lock on the file itself orders the renaming against the writers: a
// line is written only to the file that has the name at that moment, and of two
// processes finding it full only the first renames it, so no line is lost but those of
// the NAME.1 a renaming replaces.
//
// One instance is not for several threads at once (the log calls it under its lock).
class LogFile {
 public:
  static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;

  explicit LogFile(std::filesystem::path path, std::uintmax_t limit = kDefaultLimit);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Appends `line` and a line end; false when the file cannot be opened or written.
  bool append(std::string_view line);

  const std::filesystem::path& path() const { return path_; }
  // Where a full file goes: the path with ".1" after it.
  std::filesystem::path previousPath() const;

 private:
  bool open();
  void close();
  // Whether the open file still has the name (no other process renamed it since).
  bool isCurrent() const;
  void renameIfFull();

  std::filesystem::path path_;
  std::uintmax_t limit_;
  int fd_ = -1;
};

}  // namespace platform::foundation
