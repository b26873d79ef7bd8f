#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace platform::eventkit {
class Event;
}

namespace mendaro {

// The calendar-event text that the event creators write and the event parser reads, and
// the date texts inside it. Class-level operations only.
class MyHelper {
 public:
  MyHelper() = delete;

  // A date text in GMT, tried as "yyyyMMdd'T'HHmmss'Z'", "yyyyMMdd'T'", "yyyyMMdd",
  // "yyyyMMddHHmmss" and "yyyyMMddHHmm", each matching only the whole text.
  static std::optional<platform::foundation::Date> parseDateFromString(std::optional<std::string_view> text);
  // The medium date (and, with the flag, time) in the device's time zone and locale.
  static std::optional<std::string> toStringFromDate(std::optional<platform::foundation::Date> date, bool isShowTime);
  // "yyyyMMdd'T'HHmmss'Z'" with the flag, the day alone ("yyyyMMdd") without, in GMT.
  static std::string toDTStringFromDate(platform::foundation::Date date, bool isShowTime);
  static std::string createVEVENT(const platform::eventkit::Event& event);
};

}  // namespace mendaro
