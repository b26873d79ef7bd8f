/*
 * Records which session owns the output, comparing sessions by address, and whether that session
 * runs; each change reaches sessionRunningChangedLocked before the output's lock is released.
 */
#include "platform/media/CaptureOutput.h"

namespace platform::media {

bool CaptureOutput::isAttachedElsewhere(const CaptureSession& session) const {
  std::lock_guard lock(mutex_);
  return session_ != nullptr && session_ != &session;
}

bool CaptureOutput::attach(const CaptureSession& session, bool running) {
  std::lock_guard lock(mutex_);
  // Attaching again to the same session succeeds and only refreshes the running state.
  if (session_ != nullptr && session_ != &session) return false;
  session_ = &session;
  sessionRunning_ = running;
  sessionRunningChangedLocked(running);
  return true;
}

void CaptureOutput::detach(const CaptureSession& session) {
  std::lock_guard lock(mutex_);
  // A session that does not own the output cannot detach it or change its state.
  if (session_ != &session) return;
  session_ = nullptr;
  sessionRunning_ = false;
  sessionRunningChangedLocked(false);
}

void CaptureOutput::setSessionRunning(const CaptureSession& session, bool running) {
  std::lock_guard lock(mutex_);
  if (session_ != &session) return;
  sessionRunning_ = running;
  sessionRunningChangedLocked(running);
}

}  // namespace platform::media
