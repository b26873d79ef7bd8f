#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace platform::foundation {

// The lock of a folder whose files several processes change (the data folder: the
// address book, the calendar, the settings, the own cards): one lock file in it,
// ".korvix.lock", locked with flock while a change reads and rewrites a file. Inside a
// process a mutex per folder comes first, so that two openings of a store wait for each
// other instead of locking each other out; a thread that holds the lock may take it
// again (a change to two files takes it once around both).
class FolderLock {
 public:
  // How long a change waits for another process before it gives up.
  static constexpr std::chrono::milliseconds kPatience{5000};

  // The folder's lock, or none (with a log line) when it was not taken within
  // `patience` or the lock file cannot be opened.
  static std::optional<FolderLock> take(const std::filesystem::path& folder,
                                        std::chrono::milliseconds patience = kPatience);

  FolderLock(FolderLock&& other) noexcept = default;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  static constexpr const char* kFileName = ".korvix.lock";

 private:
  struct Shared;
  static std::shared_ptr<Shared> sharedFor(const std::filesystem::path& folder);
  explicit FolderLock(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform::foundation
