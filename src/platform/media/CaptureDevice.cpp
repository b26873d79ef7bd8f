/*
 * Keeps the process's single back-camera object, whose torch mode and configuration lock sit under
 * its own mutex and return to off and unlocked on a process reset. It also feeds pictures or
 * ready-made frames from that camera to running sessions. Both delivery calls go through
 * defaultDeviceWithMediaType, so on a device without a camera neither reaches any session. A torch
 * change takes effect only between a successful lockForConfiguration and the next
 * unlockForConfiguration.
 */
#include "platform/media/CaptureDevice.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/PictureFrame.h"
#include "platform/media/SampleBuffer.h"
#include "platform/ui/Device.h"

namespace platform::media {

const std::shared_ptr<CaptureDevice>& CaptureDevice::backCamera() {
  // The lambda runs once, when the first caller initialises this static, so the reset is
  // registered only once however many times the camera is asked for.
  static const std::shared_ptr<CaptureDevice>& camera = []() -> const std::shared_ptr<CaptureDevice>& {
    static const std::shared_ptr<CaptureDevice> made(new CaptureDevice);
    // Torch off and unlocked.
    foundation::registerReset("capture device", [] {
      // The reset takes the same mutex as the setters, so it cannot interleave with a torch change
      // on another thread.
      std::lock_guard lock(made->mutex_);
      made->torchMode_ = TorchMode::Off;
      made->locked_ = false;
    });
    return made;
  }();
  return camera;
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDeviceWithMediaType(MediaType mediaType) {
  if (mediaType != MediaType::Video || !ui::Device::currentDevice().hasCamera()) return nullptr;
  return backCamera();
}

bool CaptureDevice::hasTorch() const { return ui::Device::currentDevice().hasTorch(); }

TorchMode CaptureDevice::torchMode() const {
  if (!hasTorch()) return TorchMode::Off;
  std::lock_guard lock(mutex_);
  return torchMode_;
}

bool CaptureDevice::lockForConfiguration() {
  // Checked before the mutex, so a refusing device answers false even when the camera is not
  // locked, and locked_ is left untouched.
  if (ui::Device::currentDevice().torchLockFails()) {
    foundation::Log::write("CaptureDevice::lockForConfiguration", "the camera refuses to be locked");
    return false;
  }
  std::lock_guard lock(mutex_);
  if (locked_) {
    foundation::Log::write("CaptureDevice::lockForConfiguration", "the camera is locked already");
    return false;
  }
  locked_ = true;
  return true;
}

void CaptureDevice::unlockForConfiguration() {
  std::lock_guard lock(mutex_);
  locked_ = false;
}

bool CaptureDevice::isLockedForConfiguration() const {
  std::lock_guard lock(mutex_);
  return locked_;
}

void CaptureDevice::setTorchMode(TorchMode mode) {
  if (!hasTorch()) {
    foundation::Log::write("CaptureDevice::setTorchMode", "the camera has no torch");
    return;
  }
  std::lock_guard lock(mutex_);
  // Checked under the same lock as the assignment, so an unlock on another thread cannot fall
  // between the check and the change.
  if (!locked_) {
    foundation::Log::write("CaptureDevice::setTorchMode", "the camera is not locked for configuration");
    return;
  }
  torchMode_ = mode;
}

std::size_t CaptureDevice::deliverPicture(const graphics::Image& picture, std::optional<graphics::Size> area) {
  const auto camera = defaultDeviceWithMediaType(MediaType::Video);
  if (!camera) return 0;
  // The maker runs only inside deliverFrames, once per preset in use, so `picture` held by
  // reference is used only before this returns; two Medium sessions share one 480 × 360 frame.
  return CaptureSession::deliverFrames(*camera, [&picture, area](SessionPreset preset) {
    const auto dimensions = CaptureSession::dimensionsOfPreset(preset);
    return std::make_shared<const SampleBuffer>(
        pixelBufferShowingPicture(picture, dimensions.width, dimensions.height, area));
  });
}

std::size_t CaptureDevice::deliverSampleBuffer(std::shared_ptr<const SampleBuffer> sampleBuffer) {
  const auto camera = defaultDeviceWithMediaType(MediaType::Video);
  if (!camera || !sampleBuffer) return 0;
  // The same buffer goes to every preset, so sessions at Low and High both get it at its own size.
  return CaptureSession::deliverFrames(*camera, [&sampleBuffer](SessionPreset) { return sampleBuffer; });
}

}  // namespace platform::media
