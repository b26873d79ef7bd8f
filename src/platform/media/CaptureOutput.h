#pragma once

#include <memory>
#include <mutex>

namespace platform::media {

class CaptureSession;

// Where a session's recording goes. An output belongs to one session at a time and knows
// whether that session runs, so that a frame on its way is dropped once the session stops
// (the session tells it, holding its own lock first, then the output's).
class CaptureOutput : public std::enable_shared_from_this<CaptureOutput> {
 public:
  virtual ~CaptureOutput() = default;
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;

 protected:
  CaptureOutput() = default;

  // Called with the output's lock held when the session starts or stops, or lets the
  // output go (then `running` is false).
  virtual void sessionRunningChangedLocked(bool /*running*/) {}

  mutable std::mutex mutex_;
  const CaptureSession* session_ = nullptr;
  bool sessionRunning_ = false;

 private:
  friend class CaptureSession;

  bool isAttachedElsewhere(const CaptureSession& session) const;
  // Answers false, and changes nothing, when the output belongs to another session.
  bool attach(const CaptureSession& session, bool running);
  void detach(const CaptureSession& session);
  void setSessionRunning(const CaptureSession& session, bool running);
};

}  // namespace platform::media
