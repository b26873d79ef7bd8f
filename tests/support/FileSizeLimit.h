#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace korvix::testing {

// While it lives, this process can write no file past `bytes` (RLIMIT_FSIZE, with
// SIGXFSZ ignored, so that a write fails with EFBIG instead of ending the process): a
// full disk as far as any write is concerned, even for root, who ignores permissions.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

}  // namespace korvix::testing
