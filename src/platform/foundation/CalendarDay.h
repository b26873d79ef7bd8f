#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace platform::foundation {

// A day of the (proleptic) Gregorian calendar, as a person names it. Moments become days,
// and days become their first and last moments, in the device's time zone
// (DateFormatter::deviceTimeZone), so that "today" follows the device's clock and zone.
struct CalendarDay {
  int year = 1970;
  int month = 1;  // 1 January ... 12 December
  int day = 1;

  // The day `date` falls on; 1970-01-01 for a moment that is not a number.
  static CalendarDay of(Date date);
  // "2026-12-24": four-digit year from 0001, two-digit month and day, a day that exists.
  static std::optional<CalendarDay> fromString(std::string_view text);
  // "20261224": the same day without separators, as calendar and card texts write a date.
  static std::optional<CalendarDay> fromBasicString(std::string_view text);
  std::string toString() const;
  // "20261224".
  std::string toBasicString() const;

  bool isValid() const;
  static int daysInMonth(int year, int month);

  // The first moment of the day (midnight, or the first moment after it where the zone
  // skips midnight) and the last whole second of it: one second before the next day's.
  Date start() const;
  Date end() const;
  // The moment a wall-clock time of this day names in a time zone (the device's unless
  // one is named), as calendar texts read a time without a zone: a time the zone skips
  // reads with the offset before the skip, a time it repeats as its first pass. None for
  // a time of day out of range.
  std::optional<Date> moment(int hour, int minute, int second,
                             const std::optional<std::string>& timeZone = std::nullopt) const;

  // 1 Sunday ... 7 Saturday.
  int weekday() const;
  // The first day of a week in the device's locale: 1 Sunday (en_US), 2 Monday (de_DE).
  static int firstWeekday();

  CalendarDay addingDays(int days) const;
  // The same day of the month `months` on (or back), or that month's last day.
  CalendarDay addingMonths(int months) const;
  CalendarDay firstOfMonth() const { return {year, month, 1}; }
  bool isSameMonth(const CalendarDay& other) const { return year == other.year && month == other.month; }

  auto operator<=>(const CalendarDay&) const = default;
};

}  // namespace platform::foundation
