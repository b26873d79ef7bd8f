/*
 * Queues frames for a video data output's delegate and hands them over on the delegate's dispatch
 * queue, with all state guarded by the base class's mutex. The session calls enqueue, which trims
 * the waiting frames and posts one deliverNext per frame. deliverNext takes the oldest frame and
 * calls the delegate outside the lock. A stop or detach empties the waiting frames through
 * sessionRunningChangedLocked.
 */
#include "platform/media/CaptureVideoDataOutput.h"

#include <utility>

#include "platform/media/SampleBuffer.h"

namespace platform::media {

bool CaptureVideoDataOutput::alwaysDiscardsLateVideoFrames() const {
  std::lock_guard lock(mutex_);
  return discardsLateFrames_;
}

void CaptureVideoDataOutput::setAlwaysDiscardsLateVideoFrames(bool discards) {
  std::lock_guard lock(mutex_);
  discardsLateFrames_ = discards;
}

void CaptureVideoDataOutput::setSampleBufferDelegate(
    std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate, foundation::DispatchQueue queue) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
  queue_ = queue;
}

std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate> CaptureVideoDataOutput::sampleBufferDelegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

std::optional<foundation::DispatchQueue> CaptureVideoDataOutput::sampleBufferCallbackQueue() const {
  std::lock_guard lock(mutex_);
  return queue_;
}

VideoSettings CaptureVideoDataOutput::videoSettings() const {
  std::lock_guard lock(mutex_);
  return videoSettings_;
}

void CaptureVideoDataOutput::setVideoSettings(VideoSettings settings) {
  std::lock_guard lock(mutex_);
  videoSettings_ = settings;
}

std::size_t CaptureVideoDataOutput::waitingFrameCount() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

bool CaptureVideoDataOutput::hasDelegate() const {
  std::lock_guard lock(mutex_);
  // Both a queue and a delegate that still exists are needed; a delegate that has gone makes
  // expired true.
  return queue_ && !delegate_.expired();
}

bool CaptureVideoDataOutput::enqueue(std::shared_ptr<const SampleBuffer> frame) {
  std::lock_guard lock(mutex_);
  if (!queue_ || delegate_.expired()) return false;
  if (discardsLateFrames_) {
    // At most one frame waits: three frames enqueued before the queue's turn leave only the third,
    // and the two later calls find nothing.
    waiting_.clear();
  } else if (waiting_.size() >= kMostWaitingFrames) {
    // Otherwise at most kMostWaitingFrames wait: a ninth frame pushes out the oldest of eight.
    waiting_.pop_front();
  }
  waiting_.push_back(std::move(frame));
  // One call per frame: a call that finds the frame taken by an earlier one does nothing,
  // and a frame never waits without a call to come for it.
  auto self = std::static_pointer_cast<CaptureVideoDataOutput>(shared_from_this());
  // The posted block holds a shared reference, so the output lives until the call runs;
  // shared_from_this needs the output to be owned by a shared_ptr.
  queue_->async([self] { self->deliverNext(); });
  return true;
}

void CaptureVideoDataOutput::deliverNext() {
  std::shared_ptr<const SampleBuffer> frame;
  std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    // An earlier call has taken the frame, or a stop or detach has cleared the queue.
    if (waiting_.empty()) return;
    frame = std::move(waiting_.front());
    waiting_.pop_front();
    // The frame is taken before this check, so one meant for a stopped or detached session is
    // dropped rather than left waiting.
    if (session_ == nullptr || !sessionRunning_) return;
    delegate = delegate_.lock();
  }
  // Without the lock: the delegate may stop the session or change this output.
  if (delegate) delegate->didOutputSampleBuffer(*this, *frame, connection_);
}

void CaptureVideoDataOutput::sessionRunningChangedLocked(bool running) {
  // Runs with the lock held; a start leaves the queue alone, while a stop or detach empties it.
  if (!running) waiting_.clear();
}

}  // namespace platform::media
