#include "platform/foundation/Log.h"

#include <iostream>
#include <mutex>

namespace platform::foundation {
namespace {

// The log is process-wide, as the system's is; captures nest.
std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}

Log::Capture*& currentCapture() {
  static Log::Capture* capture = nullptr;
  return capture;
}

}  // namespace

void Log::write(std::string_view line) {
  std::lock_guard lock(logMutex());
  if (Capture* capture = currentCapture()) {
    capture->lines_.emplace_back(line);
    return;
  }
  std::clog << line << '\n';
}

void Log::write(std::string_view operation, std::string_view message) {
  std::string line(operation);
  line += ' ';
  line += message;
  write(line);
}

Log::Capture::Capture() {
  std::lock_guard lock(logMutex());
  outer_ = currentCapture();
  currentCapture() = this;
}

Log::Capture::~Capture() {
  std::lock_guard lock(logMutex());
  currentCapture() = outer_;
}

std::vector<std::string> Log::Capture::lines() const {
  std::lock_guard lock(logMutex());
  return lines_;
}

}  // namespace platform::foundation
