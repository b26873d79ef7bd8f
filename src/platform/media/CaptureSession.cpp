/*
 * Keeps a process-wide list of live sessions under its own mutex, and for each session its preset,
 * inputs, outputs and running flag under the session's mutex. Each change of the running flag is
 * passed on to the session's outputs. Camera delivery walks the list and picks the running
 * sessions that record from that camera into a video data output with a delegate. It makes one
 * frame per preset in use and enqueues it on those outputs. Locks always nest list, then session,
 * then output.
 */
#include "platform/media/CaptureSession.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureOutput.h"
#include "platform/media/CaptureVideoDataOutput.h"

namespace platform::media {
namespace {

// Every live session, so the camera can reach the running ones. Locks are taken in one
// order only: this list, then a session, then an output. Never destroyed: a session that
// outlives the statics (one held by the application at exit) still leaves the list.
std::mutex& sessionsMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

std::vector<CaptureSession*>& liveSessions() {
  static auto* sessions = new std::vector<CaptureSession*>();
  return *sessions;
}

CaptureVideoDataOutput* videoDataOutput(const std::shared_ptr<CaptureOutput>& output) {
  // Null for any output that is not a video data output, so such outputs never count toward
  // recording and never get a frame.
  return dynamic_cast<CaptureVideoDataOutput*>(output.get());
}

}  // namespace

CaptureSession::CaptureSession() {
  std::lock_guard lock(sessionsMutex());
  // Every session joins the list at construction, before it has inputs, outputs or a running flag.
  liveSessions().push_back(this);
}

CaptureSession::~CaptureSession() {
  {
    std::lock_guard lock(sessionsMutex());
    // Taking the list lock waits for any delivery in progress to finish with this session; once
    // erased, no later delivery can reach it.
    std::erase(liveSessions(), this);
  }
  std::lock_guard lock(mutex_);
  // Each output is let go, so it can join another session, and a video data output drops its
  // waiting frames.
  for (const auto& output : outputs_) output->detach(*this);
}

FrameDimensions CaptureSession::dimensionsOfPreset(SessionPreset preset) {
  switch (preset) {
    case SessionPreset::Low:
      return {192, 144};
    case SessionPreset::Medium:
      return {480, 360};
    case SessionPreset::High:
      return {1280, 720};
  }
  // Reached only for a value outside the three enumerators, which gets High's size.
  return {1280, 720};
}

SessionPreset CaptureSession::sessionPreset() const {
  std::lock_guard lock(mutex_);
  return preset_;
}

void CaptureSession::setSessionPreset(SessionPreset preset) {
  std::lock_guard lock(mutex_);
  preset_ = preset;
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
  std::lock_guard lock(mutex_);
  // Inputs are compared by pointer, so the same input object cannot be added twice, but two inputs
  // of one camera can.
  return input && std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end();
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  std::lock_guard lock(mutex_);
  if (!input || std::find(inputs_.begin(), inputs_.end(), input) != inputs_.end()) {
    foundation::Log::write("CaptureSession::addInput", input ? "the input is in the session already" : "no input");
    return;
  }
  inputs_.push_back(input);
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const {
  std::lock_guard lock(mutex_);
  // isAttachedElsewhere takes the output's lock inside the session's, keeping the lock order.
  return output && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end() &&
         !output->isAttachedElsewhere(*this);
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output) {
  std::lock_guard lock(mutex_);
  if (!output || std::find(outputs_.begin(), outputs_.end(), output) != outputs_.end()) {
    foundation::Log::write("CaptureSession::addOutput", output ? "the output is in the session already" : "no output");
    return;
  }
  // The output receives the current running flag, so one added to a running session is live at
  // once; attach re-checks ownership, covering a change since canAddOutput.
  if (!output->attach(*this, running_)) {
    foundation::Log::write("CaptureSession::addOutput", "the output belongs to another session");
    return;
  }
  outputs_.push_back(output);
}

std::vector<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

std::vector<std::shared_ptr<CaptureOutput>> CaptureSession::outputs() const {
  std::lock_guard lock(mutex_);
  return outputs_;
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  // Declared before the guard, so it is destroyed after the guard unlocks: if this was the input's
  // last reference, it is dropped without the session's lock held.
  std::shared_ptr<CaptureDeviceInput> released;  // let go of after the lock
  std::lock_guard lock(mutex_);
  if (const auto it = std::find(inputs_.begin(), inputs_.end(), input); it != inputs_.end()) {
    released = std::move(*it);
    inputs_.erase(it);
  }
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output) {
  // As with removeInput, the removed output is destroyed only after the session's lock is
  // released.
  std::shared_ptr<CaptureOutput> released;  // let go of after the lock
  std::lock_guard lock(mutex_);
  if (const auto it = std::find(outputs_.begin(), outputs_.end(), output); it != outputs_.end()) {
    released = std::move(*it);
    outputs_.erase(it);
    // Detaching drops any frames waiting for a video data output's delegate.
    released->detach(*this);
  }
}

void CaptureSession::startRunning() {
  std::lock_guard lock(mutex_);
  running_ = true;
  for (const auto& output : outputs_) output->setSessionRunning(*this, true);
}

void CaptureSession::stopRunning() {
  std::lock_guard lock(mutex_);
  running_ = false;
  // With false, each video data output clears its waiting frames, so calls already posted to its
  // queue find nothing to hand over.
  for (const auto& output : outputs_) output->setSessionRunning(*this, false);
}

bool CaptureSession::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

std::size_t CaptureSession::liveSessionCount() {
  std::lock_guard lock(sessionsMutex());
  return liveSessions().size();
}

std::size_t CaptureSession::runningSessionCount() {
  std::lock_guard lock(sessionsMutex());
  // Each isRunning takes a session's lock while the list lock is held, the order every path keeps.
  return static_cast<std::size_t>(std::count_if(liveSessions().begin(), liveSessions().end(),
                                                 [](const CaptureSession* session) { return session->isRunning(); }));
}

bool CaptureSession::recordsFromLocked(const CaptureDevice& camera) const {
  // A stopped session is ruled out before its inputs and outputs are scanned.
  if (!running_) return false;
  const bool fromCamera = std::any_of(inputs_.begin(), inputs_.end(),
                                      [&camera](const auto& input) { return input->device().get() == &camera; });
  // Needs at least one video data output with a queue and a live delegate; hasDelegate takes the
  // output's lock inside the session's.
  return fromCamera && std::any_of(outputs_.begin(), outputs_.end(), [](const auto& output) {
           const auto* video = videoDataOutput(output);
           return video && video->hasDelegate();
         });
}

std::size_t CaptureSession::deliverFrames(const CaptureDevice& camera, const FrameMaker& frameFor) {
  // The frames are made first, without holding any session, as making one is the slow
  // part; a session whose preset changed meanwhile gets its frame made under its lock.
  std::set<SessionPreset> presets;
  {
    std::lock_guard lock(sessionsMutex());
    for (const auto* session : liveSessions()) {
      std::lock_guard sessionLock(session->mutex_);
      // The set keeps each preset once: two Low sessions and one High give {Low, High}, so two
      // frames are made.
      if (session->recordsFromLocked(camera)) presets.insert(session->preset_);
    }
  }
  std::map<SessionPreset, std::shared_ptr<const SampleBuffer>> frames;
  // Made with no lock held, so a slow maker blocks no session, start, stop or delegate.
  for (const auto preset : presets) frames[preset] = frameFor(preset);

  std::size_t sessionsReached = 0;
  // The second pass re-checks everything, as sessions may have started, stopped, changed preset or
  // been made between the passes.
  std::lock_guard lock(sessionsMutex());
  for (const auto* session : liveSessions()) {
    std::lock_guard sessionLock(session->mutex_);
    if (!session->recordsFromLocked(camera)) continue;
    // operator[] adds a null entry for a preset not seen in the first pass; that frame is made
    // here, under the list and session locks.
    auto& frame = frames[session->preset_];
    if (!frame) frame = frameFor(session->preset_);
    // A maker that returns null skips the session without counting it.
    if (!frame) continue;
    bool reached = false;
    for (const auto& output : session->outputs_) {
      // enqueue is on the left of ||, so it runs for every video output even after one has taken
      // the frame.
      if (auto* video = videoDataOutput(output)) reached = video->enqueue(frame) || reached;
    }
    // A session counts once however many of its outputs took the frame, and not at all if none
    // still has a delegate.
    if (reached) ++sessionsReached;
  }
  return sessionsReached;
}

}  // namespace platform::media
