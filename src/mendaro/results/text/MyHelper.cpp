#include "mendaro/results/text/MyHelper.h"

#include <algorithm>

#include "platform/eventkit/Event.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"

namespace mendaro {
namespace {

using platform::foundation::CalendarDay;
using platform::foundation::Date;
using platform::foundation::DateFormatter;

constexpr std::string_view kTimedForm = "yyyyMMdd'T'HHmmss'Z'";
// A day alone, or a day and a bare "T" as all-day dates were written before: other
// programs cannot read that form, but stored texts hold it.
std::optional<CalendarDay> dayOf(std::string_view text) {
  if (text.size() == 9 && text.back() == 'T') text.remove_suffix(1);
  return CalendarDay::fromBasicString(text);
}

// "yyyyMMdd'T'HHmmss", a time of day that names no zone: the zone is the property's, or
// the device's. Read as a wall-clock time, so that one the zone skips or repeats at a
// change of its clock still names a moment.
std::optional<Date> zonelessTime(std::string_view text, const std::optional<std::string>& timeZone) {
  if (text.size() != 15 || text[8] != 'T') return std::nullopt;
  const auto day = CalendarDay::fromBasicString(text.substr(0, 8));
  const auto time = text.substr(9);
  if (!day || !std::ranges::all_of(time, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  const auto field = [&](std::size_t at) { return (time[at] - '0') * 10 + (time[at + 1] - '0'); };
  return day->moment(field(0), field(2), field(4), timeZone);
}

}  // namespace

std::optional<MyHelper::EventTime> MyHelper::parseEventTime(std::string_view text,
                                                            const std::optional<std::string>& timeZone) {
  const std::string upper = platform::foundation::uppercased(text);
  // A date is a day of the device's calendar, not the instant its midnight is in some zone.
  if (const auto day = dayOf(upper)) return EventTime{day->start(), true};
  if (auto date = DateFormatter(kTimedForm, "GMT").dateFromString(upper)) return EventTime{*date, false};
  const bool zoneKnown = timeZone && DateFormatter::isKnownTimeZone(*timeZone);
  if (auto date = zonelessTime(upper, zoneKnown ? timeZone : std::nullopt)) return EventTime{*date, false};
  for (const auto form : {"yyyyMMddHHmmss", "yyyyMMddHHmm"}) {
    if (auto date = DateFormatter(form, "GMT").dateFromString(upper)) return EventTime{*date, false};
  }
  return std::nullopt;
}

std::optional<Date> MyHelper::parseDateFromString(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const auto time = parseEventTime(*text);
  if (!time) return std::nullopt;
  return time->date;
}

std::optional<std::string> MyHelper::toStringFromDate(std::optional<Date> date, bool isShowTime) {
  if (!date) return std::nullopt;
  using Style = DateFormatter::Style;
  return DateFormatter::withStyles(Style::Medium, isShowTime ? Style::Medium : Style::None).stringFromDate(*date);
}

std::string MyHelper::toDTStringFromDate(Date date, bool isShowTime) {
  if (isShowTime) return DateFormatter(kTimedForm, "GMT").stringFromDate(date);
  return CalendarDay::of(date).toBasicString();
}

std::string MyHelper::createVEVENT(const platform::eventkit::Event& event) {
  using platform::foundation::textValueEscaped;
  const auto& start = event.startDate();
  const auto& end = event.endDate();
  std::string text = "BEGIN:VEVENT\r\n";
  if (const auto& title = event.title()) text += "SUMMARY:" + textValueEscaped(*title) + "\r\n";
  if (start) text += "DTSTART:" + toDTStringFromDate(*start, !event.allDay()) + "\r\n";
  if (end && event.allDay()) {
    // The calendar hands an all-day event over as midnight to midnight, or to the last
    // second of its last day: either way the end written is the day after that last day.
    auto last = platform::eventkit::Event::lastDayOfAllDay(start, *end);
    if (start) last = std::max(last, CalendarDay::of(*start));
    text += "DTEND:" + last.addingDays(1).toBasicString() + "\r\n";
  } else if (end) {
    text += "DTEND:" + toDTStringFromDate(*end, true) + "\r\n";
  }
  if (const auto& location = event.location()) text += "LOCATION:" + textValueEscaped(*location) + "\r\n";
  if (const auto& notes = event.notes()) text += "DESCRIPTION:" + textValueEscaped(*notes) + "\r\n";
  return text + "END:VEVENT";
}

}  // namespace mendaro
