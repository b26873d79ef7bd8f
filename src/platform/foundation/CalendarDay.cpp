/*
 * Converts between calendar days and moments using ICU's Gregorian calendar in the device's time
 * zone, and does day arithmetic with std::chrono civil dates, which need no zone. Each conversion
 * builds a fresh calendar made proleptic. When ICU cannot build or use a calendar, start falls
 * back to midnight UTC, of returns the default day, and moment returns none. Parsing accepts only
 * days that isValid passes.
 */
#include "platform/foundation/CalendarDay.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/UnicodeConversion.h"

namespace platform::foundation {
namespace {

constexpr double kSecondsPerDay = 24 * 60 * 60;

// A proleptic Gregorian calendar in the named time zone, the device's by default (ICU
// switches to the Julian calendar before 1582 unless told not to).
std::unique_ptr<icu::GregorianCalendar> deviceCalendar(const std::optional<std::string>& timeZone = std::nullopt) {
  UErrorCode status = U_ZERO_ERROR;
  auto* zone = icu::TimeZone::createTimeZone(toUnicode(timeZone.value_or(DateFormatter::deviceTimeZone())));
  // The calendar adopts the zone, so it is not deleted here.
  auto calendar = std::make_unique<icu::GregorianCalendar>(zone, status);
  if (U_FAILURE(status)) return nullptr;
  // Moving the Julian-to-Gregorian switch to the earliest possible moment makes every date
  // Gregorian.
  calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
  return calendar;
}

std::chrono::sys_days civil(const CalendarDay& day) {
  using namespace std::chrono;
  return sys_days{year{day.year} / month{static_cast<unsigned>(day.month)} / std::chrono::day{static_cast<unsigned>(day.day)}};
}

CalendarDay fromCivil(std::chrono::sys_days days) {
  const std::chrono::year_month_day date{days};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::optional<int> digits(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

CalendarDay CalendarDay::of(Date date) {
  const double seconds = date.timeIntervalSince1970();
  auto calendar = deviceCalendar();
  if (!calendar || !std::isfinite(seconds)) return {};
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(seconds * 1000.0, status);
  // The extended year runs on through zero and below instead of restarting in an era, so it
  // matches the year that start() sets.
  CalendarDay result{calendar->get(UCAL_EXTENDED_YEAR, status), calendar->get(UCAL_MONTH, status) + 1,
                  calendar->get(UCAL_DATE, status)};
  if (U_FAILURE(status)) return {};
  return result;
}

std::optional<CalendarDay> CalendarDay::fromString(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Drops the two dashes of "YYYY-MM-DD" and reuses the eight-digit parser.
  return fromBasicString(std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2)));
}

std::optional<CalendarDay> CalendarDay::fromBasicString(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // Every character was checked to be a digit, so each digits() call succeeds; isValid then
  // refuses month 13 or a day past the month's end.
  const CalendarDay result{*digits(text.substr(0, 4)), *digits(text.substr(4, 2)), *digits(text.substr(6, 2))};
  if (!result.isValid()) return std::nullopt;
  return result;
}

std::string CalendarDay::toString() const {
  char text[32];
  // A year outside 0 to 9999 prints with more than four characters, and a negative one keeps its
  // sign inside the width ("-005").
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string CalendarDay::toBasicString() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

bool CalendarDay::isValid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

int CalendarDay::daysInMonth(int year, int month) {
  using namespace std::chrono;
  // A month outside 1 to 12 gives 0, which makes isValid fail for every day.
  if (month < 1 || month > 12) return 0;
  return static_cast<int>(static_cast<unsigned>(
      year_month_day_last{std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}}}.day()));
}

Date CalendarDay::start() const {
  auto calendar = deviceCalendar();
  // Fallback: days since the epoch times 86400 seconds, which is midnight UTC rather than local
  // midnight.
  if (!calendar) return Date(static_cast<double>(civil(*this).time_since_epoch().count()) * kSecondsPerDay);
  UErrorCode status = U_ZERO_ERROR;
  // clear() resets every field, so hour, minute and second are zero and the result is local
  // midnight.
  calendar->clear();
  calendar->set(UCAL_EXTENDED_YEAR, year);
  calendar->set(UCAL_MONTH, month - 1);
  calendar->set(UCAL_DATE, day);
  const UDate moment = calendar->getTime(status);
  if (U_FAILURE(status)) return Date(static_cast<double>(civil(*this).time_since_epoch().count()) * kSecondsPerDay);
  return Date(moment / 1000.0);
}

std::optional<Date> CalendarDay::moment(int hour, int minute, int second,
                                        const std::optional<std::string>& timeZone) const {
  if (!isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  auto calendar = deviceCalendar(timeZone);
  if (!calendar) return std::nullopt;
  // A lenient calendar reads a skipped time with the offset before the skip (02:30 where
  // the clock jumps from 02:00 to 03:00 is 03:30); a repeated time is its first pass.
  calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
  calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  UErrorCode status = U_ZERO_ERROR;
  calendar->clear();
  calendar->set(UCAL_EXTENDED_YEAR, year);
  calendar->set(UCAL_MONTH, month - 1);
  calendar->set(UCAL_DATE, day);
  calendar->set(UCAL_HOUR_OF_DAY, hour);
  calendar->set(UCAL_MINUTE, minute);
  calendar->set(UCAL_SECOND, second);
  const UDate moment = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return Date(moment / 1000.0);
}

// One second before the next day's start, so a day shortened or lengthened by a clock change still
// ends on its own last second.
Date CalendarDay::end() const { return Date(addingDays(1).start().timeIntervalSince1970() - 1); }

int CalendarDay::weekday() const {
  // c_encoding counts Sunday as 0. Adding 1 gives Sunday 1 to Saturday 7, the numbering
  // firstWeekday takes from ICU, so the two compare directly.
  return static_cast<int>(std::chrono::weekday{civil(*this)}.c_encoding()) + 1;
}

int CalendarDay::firstWeekday() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::Locale::createFromName(DateFormatter::deviceLocale().c_str()), status));
  // Any failure, or a value outside 1 to 7, gives Sunday.
  if (U_FAILURE(status) || !calendar) return 1;
  const auto first = static_cast<int>(calendar->getFirstDayOfWeek(status));
  return U_SUCCESS(status) && first >= 1 && first <= 7 ? first : 1;
}

CalendarDay CalendarDay::addingDays(int days) const { return fromCivil(civil(*this) + std::chrono::days{days}); }

CalendarDay CalendarDay::addingMonths(int months) const {
  const int index = year * 12 + (month - 1) + months;
  // index counts months from month 1 of year 0. The negative branch floors, so index -1 gives year
  // -1, month 12.
  const int newYear = index >= 0 ? index / 12 : (index - 11) / 12;
  const int newMonth = index - newYear * 12 + 1;
  const int last = daysInMonth(newYear, newMonth);
  // The day is clamped to the new month's length: day 31 of month 1 of year 1 plus one month gives
  // month 2, day 28.
  return {newYear, newMonth, day < last ? day : last};
}

}  // namespace platform::foundation
