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

  // A start or end as an event text gives it: a moment, or a day (a date without a time,
  // which is that day of the device's calendar wherever the device is: `date` is its
  // first moment there).
  struct EventTime {
    platform::foundation::Date date;
    bool isDay = false;

    bool operator==(const EventTime&) const = default;
  };

  // A date text, each form matching only the whole text (any case): "yyyyMMdd'T'HHmmss'Z'"
  // in GMT; a day as "yyyyMMdd" or, as texts stored before wrote it, "yyyyMMdd'T'"; a time
  // without a zone ("yyyyMMdd'T'HHmmss") in `timeZone` when ICU knows it, else in the
  // device's; "yyyyMMddHHmmss" and "yyyyMMddHHmm" in GMT. A value given as a date
  // (VALUE=DATE) has the day's form, so its form alone tells a day.
  static std::optional<EventTime> parseEventTime(std::string_view text,
                                                 const std::optional<std::string>& timeZone = std::nullopt);
  // The moment of parseEventTime without a zone: a day gives its first moment.
  static std::optional<platform::foundation::Date> parseDateFromString(std::optional<std::string_view> text);
  // The medium date (and, with the flag, time) in the device's time zone and locale.
  static std::optional<std::string> toStringFromDate(std::optional<platform::foundation::Date> date, bool isShowTime);
  // "yyyyMMdd'T'HHmmss'Z'" in GMT with the flag; without it the day alone ("yyyyMMdd") as
  // the device's calendar shows it.
  static std::string toDTStringFromDate(platform::foundation::Date date, bool isShowTime);
  // The event's text. An all-day event is written as its days: DTSTART its first day,
  // DTEND the day after its last (the end is not part of the event).
  static std::string createVEVENT(const platform::eventkit::Event& event);
};

}  // namespace mendaro
