#pragma once

#include <optional>
#include <string>

#include "platform/foundation/DateFormatter.h"

namespace korvix::testing {

// Fixes the device's time zone (and, when given, its locale) while the object lives,
// and gives the process's own back afterwards.
class DeviceSettings {
 public:
  explicit DeviceSettings(std::string timeZone, std::optional<std::string> locale = std::nullopt) {
    platform::foundation::DateFormatter::setDeviceTimeZone(std::move(timeZone));
    if (locale) platform::foundation::DateFormatter::setDeviceLocale(std::move(locale));
  }
  DeviceSettings(const DeviceSettings&) = delete;
  DeviceSettings& operator=(const DeviceSettings&) = delete;
  ~DeviceSettings() {
    platform::foundation::DateFormatter::setDeviceTimeZone(std::nullopt);
    platform::foundation::DateFormatter::setDeviceLocale(std::nullopt);
  }
};

}  // namespace korvix::testing
