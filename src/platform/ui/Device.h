#pragma once

#include <mutex>
#include <string>

#include "platform/ui/InterfaceOrientation.h"

namespace platform::ui {

// The phone the application runs on: what it is and what it can do. Tests set these to
// the device they want; a fresh process has a portrait iPhone that can do all.
class Device {
 public:
  static Device& currentDevice();

  std::string model() const;  // "iPhone", not localised
  void setModel(std::string model);
  std::string systemVersion() const;  // "6.1"
  void setSystemVersion(std::string version);
  // The hardware identifier ("iPhone5,2").
  std::string machine() const;
  void setMachine(std::string machine);

  bool canSendMail() const;
  void setCanSendMail(bool can);
  bool canSendText() const;
  void setCanSendText(bool can);
  // Whether "tel:" links can be called.
  bool canMakeCalls() const;
  void setCanMakeCalls(bool can);
  // Whether a printer can be reached (the print controller exists only then).
  bool canPrint() const;
  void setCanPrint(bool can);
  bool hasCamera() const;
  void setHasCamera(bool has);
  bool hasTorch() const;
  void setHasTorch(bool has);
  // Whether the camera has a flash (the device-capability query).
  bool hasFlash() const;
  void setHasFlash(bool has);
  // Failures a test can provoke: the camera's device input cannot be made, and the
  // camera cannot be locked for configuration.
  bool cameraInputFails() const;
  void setCameraInputFails(bool fails);
  bool torchLockFails() const;
  void setTorchLockFails(bool fails);

  InterfaceOrientation orientation() const;
  // A person turns the device: the application asks the screen on show whether to follow
  // (Application::interfaceOrientation). Answers whether the screen turned.
  bool setOrientation(InterfaceOrientation orientation);

 private:
  struct State {
    std::string model = "iPhone";
    std::string systemVersion = "6.1";
    std::string machine = "iPhone5,2";
    bool canSendMail = true;
    bool canSendText = true;
    bool canMakeCalls = true;
    bool canPrint = true;
    bool hasCamera = true;
    bool hasTorch = true;
    bool hasFlash = true;
    bool cameraInputFails = false;
    bool torchLockFails = false;
    InterfaceOrientation orientation = InterfaceOrientation::Portrait;
  };

  // The settings may be read from other threads (a request built in the background).
  mutable std::mutex mutex_;
  State state_;
};

}  // namespace platform::ui
