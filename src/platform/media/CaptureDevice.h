#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/media/MediaType.h"

namespace platform::graphics {
class Image;
}

namespace platform::media {

class SampleBuffer;

enum class TorchMode { Off = 0, On = 1, Auto = 2 };

// The phone's back camera, one per process. Its torch state lives here, so it outlasts
// the sessions that used the camera and whatever screen switched it on.
//
// Headless, the camera sees what a test or a person shows it: deliverPicture turns a
// picture into a frame for every running session that records from the camera.
class CaptureDevice {
 public:
  // The back camera for video; null when the device has no camera, and for any other
  // kind of media (there is no microphone here).
  static std::shared_ptr<CaptureDevice> defaultDeviceWithMediaType(MediaType mediaType);

  CaptureDevice(const CaptureDevice&) = delete;
  CaptureDevice& operator=(const CaptureDevice&) = delete;

  bool hasTorch() const;
  // Off while the device has no torch.
  TorchMode torchMode() const;

  // Answers false when the device refuses (the device setting torchLockFails) or when it is
  // locked already and not yet unlocked. The lock is the process's, as on the platform:
  // while any part of the program holds it, the torch can be set.
  bool lockForConfiguration();
  void unlockForConfiguration();
  bool isLockedForConfiguration() const;
  // Honoured only while locked and when there is a torch; otherwise it changes nothing and
  // logs why.
  void setTorchMode(TorchMode mode);

  // The camera sees `picture`: each running session that has an input of the camera and a
  // video data output with a delegate gets a frame of its preset's size, posted to the
  // output's queue, so the delegate has it on a later turn. A picture of exactly that size
  // is the frame as it is (turned as the picture is shown); any other is scaled to fit,
  // keeping its proportions, and centred on white, as paper around a code. With `area`,
  // in frame pixels, it fits that part of the middle of the frame instead, as a picture a
  // person holds the camera up to so that it fills what they aim at. Answers how many
  // sessions got the frame: 0 when none runs.
  static std::size_t deliverPicture(const graphics::Image& picture, std::optional<graphics::Size> area = std::nullopt);
  // The same for a frame made beforehand, handed on as it is whatever the preset.
  static std::size_t deliverSampleBuffer(std::shared_ptr<const SampleBuffer> sampleBuffer);

 private:
  CaptureDevice() = default;
  static const std::shared_ptr<CaptureDevice>& backCamera();

  mutable std::mutex mutex_;
  TorchMode torchMode_ = TorchMode::Off;
  bool locked_ = false;
};

}  // namespace platform::media
