/*
 * Wraps a capture device as a session input, answering null for a null device or while the current
 * device's cameraInputFails setting holds.
 */
#include "platform/media/CaptureDeviceInput.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/ui/Device.h"

namespace platform::media {

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::deviceInputWithDevice(std::shared_ptr<CaptureDevice> device) {
  if (!device) return nullptr;
  if (ui::Device::currentDevice().cameraInputFails()) {
    foundation::Log::write("CaptureDeviceInput::deviceInputWithDevice", "the camera cannot be opened");
    return nullptr;
  }
  // Built with new because the constructor is private.
  return std::shared_ptr<CaptureDeviceInput>(new CaptureDeviceInput(std::move(device)));
}

}  // namespace platform::media
