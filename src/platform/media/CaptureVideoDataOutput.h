#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/CaptureConnection.h"
#include "platform/media/CaptureOutput.h"
#include "platform/media/CaptureVideoDataOutputSampleBufferDelegate.h"

namespace platform::media {

class SampleBuffer;

// What a video data output asks its frames to be: the pixel format (the platform's
// kCVPixelBufferPixelFormatTypeKey); none leaves it to the camera.
struct VideoSettings {
  std::optional<std::uint32_t> pixelFormatType;
  bool operator==(const VideoSettings&) const = default;
};

// Hands each frame of its session to a delegate, on the delegate's queue. A frame waits
// there until the queue's next turn; while one waits, a newer one takes its place when
// late frames are discarded (the default), so a delegate that is slow only ever gets the
// newest. Otherwise frames queue up, the oldest giving way past kMostWaitingFrames.
class CaptureVideoDataOutput : public CaptureOutput {
 public:
  static constexpr std::size_t kMostWaitingFrames = 8;

  CaptureVideoDataOutput() = default;

  bool alwaysDiscardsLateVideoFrames() const;
  void setAlwaysDiscardsLateVideoFrames(bool discards);

  // The delegate is not retained; frames for a delegate that has gone are dropped.
  void setSampleBufferDelegate(std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate,
                               foundation::DispatchQueue queue);
  std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate> sampleBufferDelegate() const;
  std::optional<foundation::DispatchQueue> sampleBufferCallbackQueue() const;

  VideoSettings videoSettings() const;
  void setVideoSettings(VideoSettings settings);

  // Frames posted to the queue and not yet handed to the delegate.
  std::size_t waitingFrameCount() const;

 private:
  friend class CaptureSession;

  bool hasDelegate() const;
  // Queues the frame for the delegate; answers false when there is no delegate.
  bool enqueue(std::shared_ptr<const SampleBuffer> frame);
  // On the queue: hands the oldest waiting frame to the delegate, unless the session has
  // stopped or let the output go since.
  void deliverNext();
  void sessionRunningChangedLocked(bool running) override;

  bool discardsLateFrames_ = true;
  std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate_;
  std::optional<foundation::DispatchQueue> queue_;
  VideoSettings videoSettings_;
  std::deque<std::shared_ptr<const SampleBuffer>> waiting_;
  CaptureConnection connection_{MediaType::Video};
};

}  // namespace platform::media
