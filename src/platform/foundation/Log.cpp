/*
 * Each line is routed, under one process-wide mutex, to the innermost live Capture, else the
 * innermost Redirect, else standard error. Captures and redirects each form a stack linked through
 * their outer_ fields: constructing one makes it current, and destroying it restores the one it
 * hid, which assumes they end in the reverse order they began.
 */
#include "platform/foundation/Log.h"

#include <iostream>
#include <mutex>
#include <utility>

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

Log::Redirect*& currentRedirect() {
  static Log::Redirect* redirect = nullptr;
  return redirect;
}

}  // namespace

// The mutex stays held while the destination runs, so lines from different threads reach it one at
// a time and never interleave.
void Log::write(std::string_view line) {
  std::lock_guard lock(logMutex());
  if (Capture* capture = currentCapture()) {
    capture->lines_.emplace_back(line);
    return;
  }
  if (Redirect* redirect = currentRedirect()) {
    redirect->destination_(line);
    return;
  }
  std::clog << line << '\n';
}

// Joined with one space: "FolderLock::take" and "gave up" make "FolderLock::take gave up".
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

Log::Redirect::Redirect(std::function<void(std::string_view)> destination) : destination_(std::move(destination)) {
  std::lock_guard lock(logMutex());
  outer_ = currentRedirect();
  currentRedirect() = this;
}

Log::Redirect::~Redirect() {
  std::lock_guard lock(logMutex());
  currentRedirect() = outer_;
}

// Copied under the lock because another thread may be appending to lines_ at the same moment.
std::vector<std::string> Log::Capture::lines() const {
  std::lock_guard lock(logMutex());
  return lines_;
}

}  // namespace platform::foundation
