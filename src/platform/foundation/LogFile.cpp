#include "platform/foundation/LogFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

namespace platform::foundation {
namespace {

// A process stopped while it holds the lock must not stop the others' logging for long:
// past this they write without it.
constexpr auto kLockPatience = std::chrono::milliseconds(500);

// Takes flock `operation` (LOCK_SH or LOCK_EX) on `fd`; false when not had in time.
bool lockWithin(int fd, int operation) {
  const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

LogFile::LogFile(std::filesystem::path path, std::uintmax_t limit) : path_(std::move(path)), limit_(limit) {}

LogFile::~LogFile() { close(); }

std::filesystem::path LogFile::previousPath() const { return path_.string() + ".1"; }

bool LogFile::open() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

void LogFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LogFile::isCurrent() const {
  struct stat named {};
  struct stat opened {};
  return ::stat(path_.c_str(), &named) == 0 && ::fstat(fd_, &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

bool LogFile::append(std::string_view line) {
  std::string bytes(line);
  bytes += '\n';
  // Another process may rename the file between the opening and the lock: then open anew.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (fd_ < 0 && !open()) return false;
    const bool locked = lockWithin(fd_, LOCK_SH);
    if (locked && !isCurrent()) {
      close();
      continue;
    }
    const bool written = writeAll(fd_, bytes);
    struct stat status {};
    const bool full = written && ::fstat(fd_, &status) == 0 && static_cast<std::uintmax_t>(status.st_size) > limit_;
    if (locked) ::flock(fd_, LOCK_UN);
    if (full) renameIfFull();
    return written;
  }
  // Renamed again and again under its hands: the line goes where the file now is, unlocked.
  if (fd_ < 0 && !open()) return false;
  return writeAll(fd_, bytes);
}

void LogFile::renameIfFull() {
  if (!lockWithin(fd_, LOCK_EX)) return;
  // Only the first process to find it full renames it; the others find another file
  // under the name and leave that be.
  if (isCurrent()) std::rename(path_.c_str(), previousPath().c_str());
  ::flock(fd_, LOCK_UN);
  close();
}

}  // namespace platform::foundation
