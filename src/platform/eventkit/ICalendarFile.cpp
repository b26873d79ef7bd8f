#include "platform/eventkit/ICalendarFile.h"

#include <libical/ical.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_set>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UnicodeConversion.h"

namespace platform::eventkit {
namespace {

using foundation::Date;
using foundation::DateFormatter;

struct ComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
struct PropertyFree {
  void operator()(icalproperty* property) const { icalproperty_free(property); }
};
struct ParameterFree {
  void operator()(icalparameter* parameter) const { icalparameter_free(parameter); }
};
struct BufferFree {
  void operator()(char* buffer) const { icalmemory_free_buffer(buffer); }
};
struct ParserFree {
  void operator()(icalparser* parser) const { icalparser_free(parser); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;
using PropertyPtr = std::unique_ptr<icalproperty, PropertyFree>;
using ParameterPtr = std::unique_ptr<icalparameter, ParameterFree>;
using BufferPtr = std::unique_ptr<char, BufferFree>;
using ParserPtr = std::unique_ptr<icalparser, ParserFree>;

constexpr const char* kProductIdentifier = "-//Korvix//Event Store//EN";
// Calendars live in X- properties, which other calendar programs pass over:
// X-KORVIX-CALENDAR;X-KORVIX-ID=<identifier>:<title> on the VCALENDAR, and
// X-KORVIX-CALENDAR-ID:<identifier> on each VEVENT.
constexpr const char* kCalendarProperty = "X-KORVIX-CALENDAR";
constexpr const char* kCalendarIdentifierParameter = "X-KORVIX-ID";
constexpr const char* kDefaultCalendarProperty = "X-KORVIX-DEFAULT-CALENDAR";
constexpr const char* kEventCalendarProperty = "X-KORVIX-CALENDAR-ID";
// Fixed, so that store objects made before the first write agree on it.
constexpr const char* kDefaultCalendarIdentifier = "default";
constexpr const char* kDefaultCalendarTitle = "Calendar";
// All-day events are days of the device's time zone, as the user sees them.
constexpr std::string_view kDayPattern = "yyyyMMdd";
// libical counts later years as invalid times.
constexpr int kLatestYear = 3000;
// More days than the years the file can hold: a longer duration ends out of range.
constexpr std::int64_t kMostDays = 366LL * kLatestYear;

void add(icalcomponent* component, PropertyPtr property) {
  if (property) icalcomponent_add_property(component, property.release());
}

PropertyPtr xProperty(const char* name, const std::string& value) {
  PropertyPtr property(icalproperty_new_x(value.c_str()));
  if (property) icalproperty_set_x_name(property.get(), name);
  return property;
}

// libical trims spaces around a value and drops carriage returns, and an empty value
// does not read back, so a text with nothing else is not written at all.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\v\f") == std::string::npos; }

void addText(icalcomponent* component, icalproperty* (*make)(const char*), const std::optional<std::string>& text) {
  if (text && !isBlank(*text)) add(component, PropertyPtr(make(text->c_str())));
}

std::optional<std::string> textOf(const char* value) {
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

// An X- property's value; another program may have written it as VALUE=TEXT.
std::optional<std::string> xText(icalproperty* property) {
  const icalvalue* value = icalproperty_get_value(property);
  if (!value) return std::nullopt;
  switch (icalvalue_isa(value)) {
    case ICAL_TEXT_VALUE:
      return textOf(icalvalue_get_text(value));
    case ICAL_X_VALUE:
      return textOf(icalvalue_get_x(value));
    default:
      return std::nullopt;
  }
}

bool hasXName(icalproperty* property, const char* name) {
  const char* actual = icalproperty_get_x_name(property);
  return actual && foundation::equalsIgnoringAsciiCase(actual, name);
}

std::optional<std::string> parameter(icalproperty* property, const char* name) {
  BufferPtr value(icalproperty_get_parameter_as_string_r(property, name));
  return textOf(value.get());
}

std::string dayText(const icaltimetype& day) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", day.year, day.month, day.day);
  return buffer;
}

std::string nextDay(const std::string& day) {
  icaltimetype time = icaltime_from_string(day.c_str());
  icaltime_adjust(&time, 1, 0, 0, 0);
  return dayText(time);
}

icaltimetype utcTime(Date date) {
  // Whole seconds: the file holds no fractions.
  const auto seconds = static_cast<time_t>(std::floor(date.timeIntervalSince1970()));
  return icaltime_from_timet_with_zone(seconds, 0, icaltimezone_get_utc_timezone());
}

// A wall-clock time in seconds since 1970 as though it were UTC, with libical's carrying
// over of fields (a 30 February is 2 March) as for the times of the file's own zones.
std::int64_t wallClockSeconds(const icaltimetype& time) {
  return icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone());
}

// Whether the fields name a real day and time of day, which times of zones known by name
// and floating times must; those of the file's own zones are carried over instead.
bool isRealTime(const icaltimetype& time) {
  const std::chrono::year_month_day date{std::chrono::year(time.year),
                                         std::chrono::month(static_cast<unsigned>(time.month)),
                                         std::chrono::day(static_cast<unsigned>(time.day))};
  return date.ok() && time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 && time.second >= 0 &&
         time.second < 60;
}

// The moment a wall-clock time of a zone stands for, given the zone's offset from UTC at
// any moment (in seconds). Around a change of the clocks, as iCalendar has it: a time
// they skip takes the offset from before the change (02:30 in a gap from 02:00 to 03:00
// is 03:30 new time), and a time they pass twice is its first occurrence.
std::int64_t momentOfWallClock(std::int64_t wallClock, const std::function<std::int64_t(std::int64_t)>& offsetAt) {
  // The offsets a day either side; zones change theirs far less often than that.
  constexpr std::int64_t kDay = 86400;
  const std::int64_t before = offsetAt(wallClock - kDay);
  const std::int64_t after = offsetAt(wallClock + kDay);
  const std::int64_t withBefore = wallClock - before;
  const std::int64_t withAfter = wallClock - after;
  const bool beforeFits = offsetAt(withBefore) == before;
  const bool afterFits = offsetAt(withAfter) == after;
  if (beforeFits && afterFits) return std::min(withBefore, withAfter);
  if (afterFits) return withAfter;
  return withBefore;
}

// A zone's offset from UTC, in seconds, at any moment.
using ZoneOffsets = std::function<std::int64_t(std::int64_t moment)>;

// A VTIMEZONE of the file.
ZoneOffsets offsetsOf(icaltimezone* zone) {
  return [zone](std::int64_t moment) {
    icaltimetype utc = icaltime_from_timet_with_zone(static_cast<time_t>(moment), 0, icaltimezone_get_utc_timezone());
    int daylight = 0;
    return static_cast<std::int64_t>(icaltimezone_get_utc_offset_of_utc_time(zone, &utc, &daylight));
  };
}

// A zone known by name; one the platform does not know is UTC, as its date reading
// takes it.
ZoneOffsets offsetsOf(const std::string& zoneName) {
  const std::shared_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(foundation::toUnicode(zoneName)));
  return [zone](std::int64_t moment) {
    if (!zone) return std::int64_t{0};
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t daylight = 0;
    zone->getOffset(static_cast<UDate>(moment) * 1000.0, false, raw, daylight, status);
    return U_SUCCESS(status) ? static_cast<std::int64_t>(raw + daylight) / 1000 : std::int64_t{0};
  };
}

// The zone a TZID names: a VTIMEZONE of the file, else one known by name.
ZoneOffsets offsetsOf(icalcomponent* root, const std::string& zoneName) {
  if (icaltimezone* zone = icalcomponent_get_timezone(root, zoneName.c_str())) return offsetsOf(zone);
  return offsetsOf(zoneName);
}

// The moment a DTSTART or DTEND stands for; `time` is its value, or one derived from it.
std::optional<Date> readTime(icalcomponent* root, icalproperty* property, const icaltimetype& time,
                             const DateFormatter& days) {
  if (icaltime_is_null_time(time) || time.year < 1 || time.year > kLatestYear) return std::nullopt;
  if (time.is_date) return days.dateFromString(dayText(time));
  if (icaltime_is_utc(time)) {
    return Date(static_cast<double>(icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone())));
  }
  // Times of other programs: in a zone the file defines, else one known by name, else
  // floating, which is the device's.
  const auto zoneName = parameter(property, "TZID");
  if (zoneName) {
    if (icaltimezone* zone = icalcomponent_get_timezone(root, zoneName->c_str())) {
      return Date(static_cast<double>(momentOfWallClock(wallClockSeconds(time), offsetsOf(zone))));
    }
  }
  if (!isRealTime(time)) return std::nullopt;
  return Date(static_cast<double>(
      momentOfWallClock(wallClockSeconds(time), offsetsOf(zoneName.value_or(DateFormatter::deviceTimeZone())))));
}

// The end of an event given by DTSTART and DURATION. Weeks and days are calendar days of
// the start's zone (the device's for a day), so a day is 23 or 25 hours across a change
// of the clocks; hours, minutes and seconds are exact.
std::optional<Date> readEnd(icalcomponent* root, icalproperty* start, const icaldurationtype& duration,
                            const DateFormatter& days) {
  const std::int64_t sign = duration.is_neg ? -1 : 1;
  const std::int64_t calendarDays = 7LL * duration.weeks + duration.days;
  const icaltimetype first = icalproperty_get_dtstart(start);
  if (calendarDays > kMostDays || first.month < 1 || first.month > 12) return std::nullopt;
  // The same time of day, that many days on.
  using namespace std::chrono;
  const year_month_day day(sys_days(year(first.year) / month(static_cast<unsigned>(first.month)) / 1) +
                           std::chrono::days(first.day - 1 + sign * calendarDays));
  icaltimetype last = first;
  last.year = static_cast<int>(day.year());
  last.month = static_cast<int>(static_cast<unsigned>(day.month()));
  last.day = static_cast<int>(static_cast<unsigned>(day.day()));
  const auto moment = readTime(root, start, last, days);
  if (!moment) return std::nullopt;
  const std::int64_t exact = 3600LL * duration.hours + 60LL * duration.minutes + duration.seconds;
  return Date(moment->timeIntervalSince1970() + static_cast<double>(sign * exact));
}

// Hands libical's parser the text a line at a time, as fgets would from a file.
char* nextLine(char* buffer, std::size_t size, void* data) {
  auto& rest = *static_cast<const char**>(data);
  if (!*rest || size < 2) return nullptr;
  std::size_t length = 0;
  while (rest[length] && length + 1 < size) {
    if (rest[length++] == '\n') break;
  }
  std::memcpy(buffer, rest, length);
  buffer[length] = '\0';
  rest += length;
  return buffer;
}

// 1 for a content line that begins a component, -1 for one that ends one, 0 otherwise;
// told as libical's parser tells them, by the name before the first ";" or ":".
int nesting(std::string_view line) {
  const auto end = line.find_first_of(";:");
  if (end == std::string_view::npos) return 0;
  const auto name = line.substr(0, end);
  const auto is = [&](std::string_view word) { return foundation::equalsIgnoringAsciiCase(name, word); };
  return is("BEGIN") ? 1 : is("END") ? -1 : 0;
}

// A file cut short, of which libical's parser answers nothing: the calendar as far as
// the cut, with every component that was complete. The one the cut fell in is left out
// with what it held, since any of its lines may be missing. None when nothing was begun.
ComponentPtr parseCutShort(const std::string& text) {
  const ParserPtr parser(icalparser_new());
  if (!parser) return nullptr;
  const char* rest = text.c_str();
  icalparser_set_gen_data(parser.get(), &rest);
  const icalerrorstate errorState = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
  icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
  int open = 0;  // components begun and not yet ended
  ComponentPtr complete;
  while (!complete) {
    const BufferPtr line(icalparser_get_line(parser.get(), nextLine));
    if (!line) break;
    open = std::max(0, open + nesting(line.get()));
    complete.reset(icalparser_add_line(parser.get(), line.get()));
  }
  icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, errorState);
  if (complete) return complete;
  if (open == 0) return nullptr;
  // Cleaning closes what is open; the parser keeps what it answers and frees it with itself.
  icalcomponent* partial = icalparser_clean(parser.get());
  if (!partial) return nullptr;
  ComponentPtr root(icalcomponent_new_clone(partial));
  if (root && open > 1) {
    icalcomponent* last = nullptr;
    for (icalcomponent* child = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
      last = child;
    }
    if (last) {
      icalcomponent_remove_component(root.get(), last);
      icalcomponent_free(last);
    }
  }
  return root;
}

}  // namespace

std::string makeIdentifier() { return foundation::randomUUIDText(); }

namespace {

// A component as libical writes it.
std::string icalText(icalcomponent* component) {
  const BufferPtr text(icalcomponent_as_ical_string_r(component));
  return text ? std::string(text.get()) : std::string();
}

template <typename Matches>
void removeProperties(icalcomponent* component, icalproperty_kind kind, Matches matches) {
  std::vector<icalproperty*> found;
  for (icalproperty* property = icalcomponent_get_first_property(component, kind); property;
       property = icalcomponent_get_next_property(component, kind)) {
    if (matches(property)) found.push_back(property);
  }
  for (icalproperty* property : found) {
    icalcomponent_remove_property(component, property);
    icalproperty_free(property);
  }
}

void removeProperties(icalcomponent* component, icalproperty_kind kind) {
  removeProperties(component, kind, [](icalproperty*) { return true; });
}

void removeXProperties(icalcomponent* component, const char* name) {
  removeProperties(component, ICAL_X_PROPERTY, [name](icalproperty* property) { return hasXName(property, name); });
}

// libical puts an X-LIC-ERROR in place of each value it could not read. They go once
// the file read is kept aside, so that the next reading does not take the file written
// for damaged again.
void removeErrors(icalcomponent* component) {
  removeProperties(component, ICAL_XLICERROR_PROPERTY);
  for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
       child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    removeErrors(child);
  }
}

// A stable identifier for an event whose UID does not tell it apart (none, or one an
// earlier event has): the same text gives the same identifier in every reading, so
// store objects and processes agree on it until the event changes. Shaped like the
// store's other identifiers.
std::string derivedIdentifier(std::string_view text) {
  // FNV-1a, twice with different starting points.
  const auto hash = [&](std::uint64_t value) {
    for (const char c : text) {
      value ^= static_cast<unsigned char>(c);
      value *= 0x100000001B3ULL;
    }
    return value;
  };
  const std::uint64_t high = hash(0xCBF29CE484222325ULL);
  const std::uint64_t low = hash(0x84222325CBF29CE4ULL);
  return foundation::uuidText(high, low, 5);
}

// The identity an event's own properties give it: its UID, with the RECURRENCE-ID of a
// changed occurrence of a repeating event, which shares its series' UID.
std::optional<std::string> ownIdentity(icalcomponent* event) {
  const char* uid = icalcomponent_get_uid(event);
  if (!uid || !*uid) return std::nullopt;
  std::string identity = uid;
  if (icalproperty* occurrence = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
    const BufferPtr text(icalproperty_get_value_as_string_r(occurrence));
    identity += "/";
    if (text) identity += text.get();
  }
  return identity;
}

void addCalendarProperties(icalcomponent* root, const CalendarContents& contents) {
  removeXProperties(root, kCalendarProperty);
  removeXProperties(root, kDefaultCalendarProperty);
  for (const auto& record : contents.calendars) {
    auto property = xProperty(kCalendarProperty, record.title);
    ParameterPtr identifier(icalparameter_new_x(record.identifier.c_str()));
    icalparameter_set_xname(identifier.get(), kCalendarIdentifierParameter);
    icalproperty_add_parameter(property.get(), identifier.release());
    add(root, std::move(property));
  }
  add(root, xProperty(kDefaultCalendarProperty, contents.defaultCalendarIdentifier));
}

// A time in the zone a TZID names, as that zone's wall clock shows the moment; none
// when that wall-clock time would read back as another moment (the second pass of an
// hour the clocks go back over).
std::optional<icaltimetype> wallClockTime(icalcomponent* root, const std::string& zoneName, Date moment) {
  const auto seconds = static_cast<std::int64_t>(std::floor(moment.timeIntervalSince1970()));
  const auto offsets = offsetsOf(root, zoneName);
  const std::int64_t wallClock = seconds + offsets(seconds);
  if (momentOfWallClock(wallClock, offsets) != seconds) return std::nullopt;
  // A floating time with the wall clock's fields; the TZID parameter names its zone.
  return icaltime_from_timet_with_zone(static_cast<time_t>(wallClock), 0, nullptr);
}

// A DTSTART or DTEND: a day for an all-day event, else the moment in the zone named
// (the one the event's time had), or in UTC.
PropertyPtr timeProperty(icalcomponent* root, icalproperty_kind kind, Date moment, bool allDay,
                         const std::optional<std::string>& zoneName, const DateFormatter& days,
                         const std::optional<std::string>& dayText = std::nullopt) {
  const auto make = [kind](const icaltimetype& time) {
    return PropertyPtr(kind == ICAL_DTSTART_PROPERTY ? icalproperty_new_dtstart(time) : icalproperty_new_dtend(time));
  };
  if (allDay) {
    const std::string day = dayText.value_or(days.stringFromDate(moment));
    return make(icaltime_from_string(day.c_str()));
  }
  if (zoneName) {
    if (const auto time = wallClockTime(root, *zoneName, moment)) {
      auto property = make(*time);
      icalproperty_add_parameter(property.get(), icalparameter_new_tzid(zoneName->c_str()));
      return property;
    }
  }
  return make(utcTime(moment));
}

// DTEND of an all-day event is the day after the last one: an end at a later midnight
// is kept, any other end takes in the rest of its day.
std::string endDayText(Date start, Date end, const DateFormatter& days) {
  const std::string startDay = days.stringFromDate(start);
  std::string endDay = days.stringFromDate(end);
  if (endDay <= startDay || days.dateFromString(endDay) != end) endDay = nextDay(endDay);
  return endDay;
}

std::optional<std::string> zoneOfFirst(icalcomponent* event, icalproperty_kind kind) {
  icalproperty* property = icalcomponent_get_first_property(event, kind);
  return property ? parameter(property, "TZID") : std::nullopt;
}

void setText(icalcomponent* event, icalproperty_kind kind, icalproperty* (*make)(const char*),
             const std::optional<std::string>& text) {
  removeProperties(event, kind);
  addText(event, make, text);
}

}  // namespace

struct ICalendarFile::Parts {
  ComponentPtr root;  // the VCALENDAR
  CalendarContents contents;
  // The VEVENT of each of contents.events, and whether its own UID (see ownIdentity)
  // is its identifier.
  std::vector<icalcomponent*> components;
  std::vector<bool> identifiedByUID;
  std::vector<std::string> damage;

  // Reads the calendars and events of the root.
  void index();
};

void ICalendarFile::Parts::index() {
  contents = {};
  components.clear();
  identifiedByUID.clear();
  icalcomponent* calendar = root.get();
  for (icalproperty* property = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); property;
       property = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
    if (hasXName(property, kCalendarProperty)) {
      const auto identifier = parameter(property, kCalendarIdentifierParameter);
      const auto title = xText(property);
      if (!identifier || !title) continue;
      const bool known =
          std::ranges::any_of(contents.calendars, [&](const auto& c) { return c.identifier == *identifier; });
      if (!known) contents.calendars.push_back({*identifier, *title});
    } else if (hasXName(property, kDefaultCalendarProperty)) {
      contents.defaultCalendarIdentifier = xText(property).value_or("");
    }
  }
  if (contents.calendars.empty()) contents.calendars = freshContents().calendars;
  const auto isCalendar = [&](const std::string& identifier) {
    return std::ranges::any_of(contents.calendars, [&](const auto& c) { return c.identifier == identifier; });
  };
  if (!isCalendar(contents.defaultCalendarIdentifier)) {
    contents.defaultCalendarIdentifier = contents.calendars.front().identifier;
  }

  // Gathered first: the time zone look-ups below must not disturb libical's iteration.
  std::vector<icalcomponent*> events;
  for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
       event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    events.push_back(event);
  }
  const DateFormatter days(kDayPattern);
  std::unordered_set<std::string> identifiers;
  for (icalcomponent* event : events) {
    // An event without a readable start is not shown, and stays in the file as it is.
    icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    const auto startDate = start ? readTime(calendar, start, icalproperty_get_dtstart(start), days) : std::nullopt;
    if (!startDate) continue;
    EventRecord record;
    record.startDate = *startDate;
    record.allDay = icalproperty_get_dtstart(start).is_date;
    if (icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
      record.endDate = readTime(calendar, end, icalproperty_get_dtend(end), days);
    } else if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
      record.endDate = readEnd(calendar, start, icalproperty_get_duration(duration), days);
    }

    // Identifiers are unique in the store.
    auto identity = ownIdentity(event);
    const bool byUID = identity && !identifiers.contains(*identity);
    if (byUID) {
      record.identifier = std::move(*identity);
    } else {
      const std::string text = icalText(event);
      record.identifier = derivedIdentifier(text);
      // An event written twice over: each copy the derivation of the one before.
      while (identifiers.contains(record.identifier)) record.identifier = derivedIdentifier(record.identifier);
    }
    identifiers.insert(record.identifier);

    record.title = textOf(icalcomponent_get_summary(event));
    record.location = textOf(icalcomponent_get_location(event));
    record.notes = textOf(icalcomponent_get_description(event));
    record.calendarIdentifier = contents.defaultCalendarIdentifier;
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
      if (!hasXName(property, kEventCalendarProperty)) continue;
      if (const auto identifier = xText(property); identifier && isCalendar(*identifier)) {
        record.calendarIdentifier = *identifier;
      }
      break;
    }
    contents.events.push_back(std::move(record));
    components.push_back(event);
    identifiedByUID.push_back(byUID);
  }
}

CalendarContents ICalendarFile::freshContents() {
  CalendarContents contents;
  contents.calendars.push_back({kDefaultCalendarIdentifier, kDefaultCalendarTitle});
  contents.defaultCalendarIdentifier = kDefaultCalendarIdentifier;
  return contents;
}

ICalendarFile::ICalendarFile(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

ICalendarFile::ICalendarFile() : parts_(std::make_unique<Parts>()) {
  parts_->root.reset(icalcomponent_new_vcalendar());
  add(parts_->root.get(), PropertyPtr(icalproperty_new_version("2.0")));
  add(parts_->root.get(), PropertyPtr(icalproperty_new_prodid(kProductIdentifier)));
  parts_->contents = freshContents();
  addCalendarProperties(parts_->root.get(), parts_->contents);
}

ICalendarFile::ICalendarFile(const ICalendarFile& other) : parts_(std::make_unique<Parts>()) { *this = other; }

ICalendarFile& ICalendarFile::operator=(const ICalendarFile& other) {
  if (this == &other) return *this;
  auto parts = std::make_unique<Parts>();
  parts->root.reset(icalcomponent_new_clone(other.parts_->root.get()));
  parts->damage = other.parts_->damage;
  parts->index();
  parts_ = std::move(parts);
  return *this;
}

ICalendarFile::ICalendarFile(ICalendarFile&& other) noexcept = default;
ICalendarFile& ICalendarFile::operator=(ICalendarFile&& other) noexcept = default;
ICalendarFile::~ICalendarFile() = default;

ICalendarFile ICalendarFile::parse(std::string_view text) {
  const std::string terminated(text);
  ComponentPtr root(icalparser_parse_string(terminated.c_str()));
  const bool cutShort = !root;
  if (cutShort) root = parseCutShort(terminated);
  if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
    ICalendarFile fresh;
    fresh.parts_->damage.emplace_back("it holds no calendar");
    return fresh;
  }
  auto parts = std::make_unique<Parts>();
  if (cutShort) parts->damage.emplace_back("it is cut short");
  // A file cut short also has an error in its calendar, which is told already.
  if (const int errors = icalcomponent_count_errors(root.get()) - (cutShort ? 1 : 0); errors > 0) {
    parts->damage.push_back(std::to_string(errors) + (errors == 1 ? " value does not read" : " values do not read"));
  }
  removeErrors(root.get());
  parts->root = std::move(root);
  parts->index();
  return ICalendarFile(std::move(parts));
}

const CalendarContents& ICalendarFile::contents() const { return parts_->contents; }

const std::vector<std::string>& ICalendarFile::damage() const { return parts_->damage; }

std::string ICalendarFile::damageDescription() const {
  std::string text;
  for (const auto& problem : parts_->damage) {
    if (!text.empty()) text += "; ";
    text += problem;
  }
  return text;
}

void ICalendarFile::putCalendar(const CalendarRecord& calendar) {
  auto& calendars = parts_->contents.calendars;
  const auto it = std::ranges::find(calendars, calendar.identifier, &CalendarRecord::identifier);
  if (it == calendars.end()) {
    calendars.push_back(calendar);
  } else {
    it->title = calendar.title;
  }
  addCalendarProperties(parts_->root.get(), parts_->contents);
}

bool ICalendarFile::putEvent(const EventRecord& record, bool adding) {
  icalcomponent* root = parts_->root.get();
  auto& events = parts_->contents.events;
  const DateFormatter days(kDayPattern);
  const auto stamp = [] { return icaltime_current_time_with_zone(icaltimezone_get_utc_timezone()); };

  if (adding) {
    ComponentPtr event(icalcomponent_new_vevent());
    add(event.get(), PropertyPtr(icalproperty_new_uid(record.identifier.c_str())));
    add(event.get(), PropertyPtr(icalproperty_new_dtstamp(stamp())));
    add(event.get(), timeProperty(root, ICAL_DTSTART_PROPERTY, record.startDate, record.allDay, std::nullopt, days));
    if (record.endDate) {
      add(event.get(), timeProperty(root, ICAL_DTEND_PROPERTY, *record.endDate, record.allDay, std::nullopt, days,
                                    endDayText(record.startDate, *record.endDate, days)));
    }
    addText(event.get(), icalproperty_new_summary, record.title);
    addText(event.get(), icalproperty_new_location, record.location);
    addText(event.get(), icalproperty_new_description, record.notes);
    add(event.get(), xProperty(kEventCalendarProperty, record.calendarIdentifier));
    parts_->components.push_back(event.get());
    parts_->identifiedByUID.push_back(true);
    events.push_back(record);
    icalcomponent_add_component(root, event.release());
    return true;
  }

  const auto it = std::ranges::find(events, record.identifier, &EventRecord::identifier);
  if (it == events.end()) return false;
  const auto index = static_cast<std::size_t>(it - events.begin());
  icalcomponent* event = parts_->components[index];
  const EventRecord& was = *it;

  // Only what changed is written, so that what another program wrote of a value (its
  // zone, a duration, a language) stays while the value does.
  if (!parts_->identifiedByUID[index]) {
    removeProperties(event, ICAL_UID_PROPERTY);
    add(event, PropertyPtr(icalproperty_new_uid(record.identifier.c_str())));
    parts_->identifiedByUID[index] = true;
  }
  removeProperties(event, ICAL_DTSTAMP_PROPERTY);
  add(event, PropertyPtr(icalproperty_new_dtstamp(stamp())));
  const auto startZone = zoneOfFirst(event, ICAL_DTSTART_PROPERTY);
  const bool startChanged = was.startDate != record.startDate || was.allDay != record.allDay;
  if (startChanged) {
    removeProperties(event, ICAL_DTSTART_PROPERTY);
    add(event, timeProperty(root, ICAL_DTSTART_PROPERTY, record.startDate, record.allDay, startZone, days));
  }
  // A DURATION counts from the start, and a day's end from its start's day.
  if (startChanged || was.endDate != record.endDate) {
    const auto endZone = zoneOfFirst(event, ICAL_DTEND_PROPERTY);
    removeProperties(event, ICAL_DTEND_PROPERTY);
    removeProperties(event, ICAL_DURATION_PROPERTY);
    if (record.endDate) {
      add(event, timeProperty(root, ICAL_DTEND_PROPERTY, *record.endDate, record.allDay, endZone ? endZone : startZone,
                              days, endDayText(record.startDate, *record.endDate, days)));
    }
  }
  if (was.title != record.title) setText(event, ICAL_SUMMARY_PROPERTY, icalproperty_new_summary, record.title);
  if (was.location != record.location) {
    setText(event, ICAL_LOCATION_PROPERTY, icalproperty_new_location, record.location);
  }
  if (was.notes != record.notes) {
    setText(event, ICAL_DESCRIPTION_PROPERTY, icalproperty_new_description, record.notes);
  }
  removeXProperties(event, kEventCalendarProperty);
  add(event, xProperty(kEventCalendarProperty, record.calendarIdentifier));
  *it = record;
  return true;
}

bool ICalendarFile::removeEvent(const std::string& identifier) {
  auto& events = parts_->contents.events;
  const auto it = std::ranges::find(events, identifier, &EventRecord::identifier);
  if (it == events.end()) return false;
  const auto index = static_cast<std::size_t>(it - events.begin());
  icalcomponent* event = parts_->components[index];
  icalcomponent_remove_component(parts_->root.get(), event);
  icalcomponent_free(event);
  events.erase(it);
  parts_->components.erase(parts_->components.begin() + static_cast<std::ptrdiff_t>(index));
  parts_->identifiedByUID.erase(parts_->identifiedByUID.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

std::string ICalendarFile::text() const { return icalText(parts_->root.get()); }

}  // namespace platform::eventkit
