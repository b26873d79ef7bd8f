#pragma once

#include <memory>
#include <utility>

namespace platform::media {

class CaptureDevice;

// What a session records from: one capture device.
class CaptureDeviceInput {
 public:
  // Null for no device, or when the device cannot be opened (the device setting
  // cameraInputFails); the failure is logged.
  static std::shared_ptr<CaptureDeviceInput> deviceInputWithDevice(std::shared_ptr<CaptureDevice> device);

  CaptureDeviceInput(const CaptureDeviceInput&) = delete;
  CaptureDeviceInput& operator=(const CaptureDeviceInput&) = delete;

  const std::shared_ptr<CaptureDevice>& device() const { return device_; }

 private:
  explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

  std::shared_ptr<CaptureDevice> device_;
};

}  // namespace platform::media
