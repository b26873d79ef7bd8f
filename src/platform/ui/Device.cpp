/*
 * Holds the process-wide device settings in one mutex-guarded `State`, reachable only through
 * `currentDevice`. Each getter copies a field out under the lock, and each setter writes it under
 * the lock. The process reset hook puts every field back to `State`'s defaults. Changing the
 * orientation also tells the application, which decides whether the screen turns.
 */
#include "platform/ui/Device.h"

#include "platform/foundation/ProcessState.h"
#include "platform/ui/Application.h"

namespace platform::ui {

Device& Device::currentDevice() {
  // The lambda runs once, with thread-safe static initialisation, so the reset hook is registered
  // exactly once however often this is called.
  static Device& device = []() -> Device& {
    static Device made;
    foundation::registerReset("device settings", [] {
      // Reset takes the same lock as the accessors, so no reader sees a half-restored `State`.
      std::lock_guard lock(made.mutex_);
      made.state_ = State{};
    });
    return made;
  }();
  return device;
}

// Each expansion defines a getter that returns a copy, so callers never keep a reference into
// `state_` after the lock is gone, and a setter that moves the value in.
#define KORVIX_DEVICE_SETTING(Type, getter, setter, field) \
  Type Device::getter() const {                            \
    std::lock_guard lock(mutex_);                          \
    return state_.field;                                   \
  }                                                        \
  void Device::setter(Type value) {                        \
    std::lock_guard lock(mutex_);                          \
    state_.field = std::move(value);                       \
  }

KORVIX_DEVICE_SETTING(std::string, model, setModel, model)
KORVIX_DEVICE_SETTING(std::string, systemVersion, setSystemVersion, systemVersion)
KORVIX_DEVICE_SETTING(std::string, machine, setMachine, machine)
KORVIX_DEVICE_SETTING(bool, canSendMail, setCanSendMail, canSendMail)
KORVIX_DEVICE_SETTING(bool, canSendText, setCanSendText, canSendText)
KORVIX_DEVICE_SETTING(bool, canMakeCalls, setCanMakeCalls, canMakeCalls)
KORVIX_DEVICE_SETTING(bool, canPrint, setCanPrint, canPrint)
KORVIX_DEVICE_SETTING(bool, hasCamera, setHasCamera, hasCamera)
KORVIX_DEVICE_SETTING(bool, hasTorch, setHasTorch, hasTorch)
KORVIX_DEVICE_SETTING(bool, hasFlash, setHasFlash, hasFlash)
KORVIX_DEVICE_SETTING(bool, cameraInputFails, setCameraInputFails, cameraInputFails)
KORVIX_DEVICE_SETTING(bool, torchLockFails, setTorchLockFails, torchLockFails)

#undef KORVIX_DEVICE_SETTING

InterfaceOrientation Device::orientation() const {
  std::lock_guard lock(mutex_);
  return state_.orientation;
}

bool Device::setOrientation(InterfaceOrientation orientation) {
  {
    std::lock_guard lock(mutex_);
    state_.orientation = orientation;
  }
  // Answers whatever the application decides, so the stored orientation changes even when the
  // screen does not turn.
  return Application::sharedApplication().deviceOrientationDidChange(orientation);
}

}  // namespace platform::ui
