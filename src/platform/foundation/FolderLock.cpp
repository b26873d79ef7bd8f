#include "platform/foundation/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/foundation/Log.h"

namespace platform::foundation {

// One per folder in the process: the mutex that threads take first, and the descriptor
// that holds the flock while any of them holds the lock.
struct FolderLock::Shared {
  std::filesystem::path file;
  std::recursive_timed_mutex mutex;
  int fd = -1;     // open (and flock'ed) while depth > 0
  int depth = 0;   // guarded by `mutex`

  // Unlocks one level; the flock and its descriptor go with the last.
  void release() {
    if (--depth == 0) {
      ::close(fd);  // drops the flock
      fd = -1;
    }
    mutex.unlock();
  }
};

std::shared_ptr<FolderLock::Shared> FolderLock::sharedFor(const std::filesystem::path& folder) {
  static std::mutex registryMutex;
  static std::map<std::filesystem::path, std::shared_ptr<FolderLock::Shared>> registry;
  std::error_code error;
  auto key = std::filesystem::weakly_canonical(folder, error);
  if (error) key = folder.lexically_normal();
  std::lock_guard lock(registryMutex);
  auto& shared = registry[key];
  if (!shared) {
    shared = std::make_shared<FolderLock::Shared>();
    shared->file = key / FolderLock::kFileName;
  }
  return shared;
}

namespace {

// The lock file, opened for flock: read-only will do where it cannot be written.
int openLockFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  return fd;
}

// Whether the descriptor is still the file at its name: a folder removed and made again
// (or a lock file someone deleted) would leave this process locking a file nobody else sees.
bool isCurrent(int fd, const std::filesystem::path& file) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace

std::optional<FolderLock> FolderLock::take(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto shared = sharedFor(folder);
  if (!shared->mutex.try_lock_until(deadline)) {
    Log::write("FolderLock::take", "gave up waiting for " + shared->file.string() + " in this process");
    return std::nullopt;
  }
  if (shared->depth > 0) {
    ++shared->depth;
    return FolderLock(std::move(shared));
  }
  for (;;) {
    const int fd = openLockFile(shared->file);
    if (fd < 0) {
      const std::string why = std::strerror(errno);
      shared->mutex.unlock();
      Log::write("FolderLock::take", "cannot open " + shared->file.string() + ": " + why);
      return std::nullopt;
    }
    // Polled rather than blocking, so that the wait has an end.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
        const std::string why = errno == EWOULDBLOCK ? "another process holds it" : std::strerror(errno);
        ::close(fd);
        shared->mutex.unlock();
        Log::write("FolderLock::take", "gave up waiting for " + shared->file.string() + ": " + why);
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (isCurrent(fd, shared->file)) {
      shared->fd = fd;
      shared->depth = 1;
      return FolderLock(std::move(shared));
    }
    ::close(fd);
  }
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (shared_) shared_->release();
    shared_ = std::move(other.shared_);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (shared_) shared_->release();
}

}  // namespace platform::foundation
