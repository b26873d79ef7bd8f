#pragma once

namespace platform::media {

class CaptureConnection;
class CaptureOutput;
class SampleBuffer;

// Receives the frames of a video data output, on the queue given with it.
class CaptureVideoDataOutputSampleBufferDelegate {
 public:
  virtual ~CaptureVideoDataOutputSampleBufferDelegate() = default;

  // The buffer is the camera's: lock its pixel buffer to read it, and keep no pointer
  // into it after unlocking.
  virtual void didOutputSampleBuffer(CaptureOutput& /*output*/, const SampleBuffer& /*sampleBuffer*/,
                                     const CaptureConnection& /*connection*/) {}
};

}  // namespace platform::media
