#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace platform::foundation {

// Formats and reads dates with an ICU date pattern ("yyyyMMdd") in a time zone: the
// device's, unless one is named. Reading is strict and takes the whole text.
class DateFormatter {
 public:
  explicit DateFormatter(std::string_view pattern, std::optional<std::string> timeZone = std::nullopt);

  // The platform's ready-made styles, in the device's locale and time zone.
  enum class Style { None, Short, Medium, Long };
  static DateFormatter withStyles(Style dateStyle, Style timeStyle);
  ~DateFormatter();
  DateFormatter(DateFormatter&&) noexcept;
  DateFormatter& operator=(DateFormatter&&) noexcept;

  std::string stringFromDate(Date date) const;
  // None when the text does not read, whole, as a date of the pattern.
  std::optional<Date> dateFromString(std::string_view text) const;

  // The device's time zone (an Olson identifier such as "Europe/Berlin"): the
  // process's own until set, so that tests can fix it.
  static std::string deviceTimeZone();
  static void setDeviceTimeZone(std::optional<std::string> timeZone);
  // Whether ICU knows a time zone by this name ("Europe/Paris"); a formatter given one it
  // does not know works in GMT.
  static bool isKnownTimeZone(std::string_view name);
  // The device's locale ("en_US"): the process's own until set.
  static std::string deviceLocale();
  static void setDeviceLocale(std::optional<std::string> locale);

 private:
  DateFormatter();
  struct Formatter;
  std::unique_ptr<Formatter> formatter_;
};

}  // namespace platform::foundation
