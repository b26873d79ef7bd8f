#include "platform/eventkit/ICalendarFile.h"

#include <libical/ical.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <unordered_set>

#include "platform/eventkit/ContentTree.h"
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
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;
using PropertyPtr = std::unique_ptr<icalproperty, PropertyFree>;
using ParameterPtr = std::unique_ptr<icalparameter, ParameterFree>;
using BufferPtr = std::unique_ptr<char, BufferFree>;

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

// A component or property as libical writes it.
std::string icalText(icalcomponent* component) {
  const BufferPtr text(icalcomponent_as_ical_string_r(component));
  return text ? std::string(text.get()) : std::string();
}

std::string icalText(icalproperty* property) {
  const BufferPtr text(icalproperty_as_ical_string_r(property));
  return text ? std::string(text.get()) : std::string();
}

// The content lines of a new property, or none for no property.
std::vector<ContentNode> linesOf(PropertyPtr property) {
  if (!property) return {};
  return {ContentTree::propertyLine(icalText(property.get()))};
}

// A text property; a text with nothing but blanks is none, as libical would read it.
std::vector<ContentNode> textLines(icalproperty* (*make)(const char*), const std::optional<std::string>& text) {
  if (!text || isBlank(*text)) return {};
  return linesOf(PropertyPtr(make(text->c_str())));
}

PropertyPtr calendarProperty(const CalendarRecord& record) {
  auto property = xProperty(kCalendarProperty, record.title);
  if (!property) return property;
  ParameterPtr identifier(icalparameter_new_x(record.identifier.c_str()));
  icalparameter_set_xname(identifier.get(), kCalendarIdentifierParameter);
  icalproperty_add_parameter(property.get(), identifier.release());
  return property;
}

// What libical is given to read of a component: not a line without a value, which it
// takes for an error although the value is only empty, nor one that does not read.
bool forLibical(const ContentNode& node) { return node.isComponent() || !node.value().empty(); }

std::string libicalText(const ContentNode& component) {
  std::string text;
  component.write(text, forLibical);
  return text;
}

// A calendar object's own properties and time zones, without its events and the rest.
std::string headerText(const ContentNode& calendar) {
  std::string text = "BEGIN:VCALENDAR\r\n";
  for (const auto& child : calendar.children) {
    if (!child.isComponent() || child.isComponentNamed("VTIMEZONE")) child.write(text, forLibical);
  }
  if (!text.ends_with('\n')) text += "\r\n";
  return text + "END:VCALENDAR\r\n";
}

ComponentPtr parseComponent(const std::string& text) { return ComponentPtr(icalparser_parse_string(text.c_str())); }

bool hasErrors(const std::string& text) {
  const auto component = parseComponent(text);
  return !component || icalcomponent_count_errors(component.get()) > 0;
}

// Drops each property line of `component` that libical cannot read, in it and in the
// subcomponents `within` names; how many.
int dropUnreadable(ContentNode& component, const std::function<bool(const ContentNode&)>& within) {
  int dropped = 0;
  for (auto& child : component.children) {
    if (child.dropped) continue;
    if (child.isComponent()) {
      if (within(child)) dropped += dropUnreadable(child, within);
      continue;
    }
    if (!forLibical(child) || PropertyPtr(icalproperty_new_from_string(child.line.c_str()))) continue;
    child.dropped = true;
    ++dropped;
  }
  return dropped;
}

// Drops the values of a calendar object that libical cannot read in what the store
// reads of it: its own properties, its time zones and its events. How many.
int dropUnreadableValues(ContentNode& calendar) {
  int dropped = 0;
  if (hasErrors(headerText(calendar))) {
    dropped += dropUnreadable(calendar, [](const ContentNode& child) { return child.isComponentNamed("VTIMEZONE"); });
  }
  for (auto& child : calendar.children) {
    if (child.isComponentNamed("VEVENT") && hasErrors(libicalText(child))) {
      dropped += dropUnreadable(child, [](const ContentNode&) { return true; });
    }
  }
  return dropped;
}

bool isPropertyNamed(const ContentNode& node, std::string_view name) {
  return !node.isComponent() && !node.dropped && foundation::equalsIgnoringAsciiCase(node.name(), name);
}

// A calendar the line names, when it is one of the store's.
std::optional<CalendarRecord> calendarOf(const ContentNode& line) {
  if (!isPropertyNamed(line, kCalendarProperty)) return std::nullopt;
  const PropertyPtr property(icalproperty_new_from_string(line.line.c_str()));
  if (!property) return std::nullopt;
  auto identifier = parameter(property.get(), kCalendarIdentifierParameter);
  auto title = xText(property.get());
  if (!identifier || !title) return std::nullopt;
  return CalendarRecord{std::move(*identifier), std::move(*title)};
}

std::optional<std::string> defaultCalendarOf(const ContentNode& line) {
  if (!isPropertyNamed(line, kDefaultCalendarProperty)) return std::nullopt;
  const PropertyPtr property(icalproperty_new_from_string(line.line.c_str()));
  return property ? xText(property.get()) : std::nullopt;
}

std::string countOf(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string makeIdentifier() { return foundation::randomUUIDText(); }

struct ICalendarFile::Parts {
  ContentTree tree;
  // The places in the tree of its VCALENDAR objects, and the properties and time zones
  // of each as libical reads them.
  std::vector<std::size_t> calendars;
  std::vector<ComponentPtr> headers;
  CalendarContents contents;
  // For each of contents.events: where its VEVENT is, what libical reads of it, and
  // whether its own UID (see ownIdentity) is its identifier.
  struct Shown {
    std::size_t calendar;
    std::size_t child;
    ComponentPtr event;
    bool identifiedByUID;
  };
  std::vector<Shown> shown;
  std::vector<std::string> damage;

  ContentNode& calendar(std::size_t index) { return tree.nodes[calendars[index]]; }
  ContentNode& eventNode(const Shown& event) { return calendar(event.calendar).children[event.child]; }
  // Where a new line of the store's own goes: among the first calendar's properties.
  void addToFirstCalendar(std::vector<ContentNode> lines) {
    auto& first = calendar(0);
    const auto at = first.children.begin() + static_cast<std::ptrdiff_t>(first.endOfProperties());
    first.children.insert(at, std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  }

  // Reads the calendars and events of the tree.
  void index();
};

void ICalendarFile::Parts::index() {
  contents = {};
  calendars.clear();
  headers.clear();
  shown.clear();
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    if (!tree.nodes[i].isComponentNamed("VCALENDAR")) continue;
    calendars.push_back(i);
    auto header = parseComponent(headerText(tree.nodes[i]));
    if (!header || icalcomponent_isa(header.get()) != ICAL_VCALENDAR_COMPONENT) {
      header.reset(icalcomponent_new_vcalendar());
    }
    headers.push_back(std::move(header));
  }

  // The first object to name a calendar, or the default one, has the say.
  std::optional<std::string> defaultIdentifier;
  for (std::size_t c = 0; c < calendars.size(); ++c) {
    for (const auto& child : calendar(c).children) {
      if (auto record = calendarOf(child)) {
        const bool known = std::ranges::any_of(
            contents.calendars, [&](const auto& other) { return other.identifier == record->identifier; });
        if (!known) contents.calendars.push_back(std::move(*record));
      } else if (!defaultIdentifier) {
        defaultIdentifier = defaultCalendarOf(child);
      }
    }
  }
  if (contents.calendars.empty()) contents.calendars = freshContents().calendars;
  const auto isCalendar = [&](const std::string& identifier) {
    return std::ranges::any_of(contents.calendars, [&](const auto& c) { return c.identifier == identifier; });
  };
  contents.defaultCalendarIdentifier = defaultIdentifier.value_or("");
  if (!isCalendar(contents.defaultCalendarIdentifier)) {
    contents.defaultCalendarIdentifier = contents.calendars.front().identifier;
  }

  const DateFormatter days(kDayPattern);
  std::unordered_set<std::string> identifiers;
  for (std::size_t c = 0; c < calendars.size(); ++c) {
    icalcomponent* root = headers[c].get();
    const auto& children = calendar(c).children;
    for (std::size_t k = 0; k < children.size(); ++k) {
      if (!children[k].isComponentNamed("VEVENT")) continue;
      auto parsed = parseComponent(libicalText(children[k]));
      if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VEVENT_COMPONENT) continue;
      icalcomponent* event = parsed.get();
      // An event without a readable start is not shown, and stays in the file as it is.
      icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
      const auto startDate = start ? readTime(root, start, icalproperty_get_dtstart(start), days) : std::nullopt;
      if (!startDate) continue;
      EventRecord record;
      record.startDate = *startDate;
      record.allDay = icalproperty_get_dtstart(start).is_date;
      if (icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        record.endDate = readTime(root, end, icalproperty_get_dtend(end), days);
      } else if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        record.endDate = readEnd(root, start, icalproperty_get_duration(duration), days);
      }

      // Identifiers are unique in the store.
      auto identity = ownIdentity(event);
      const bool byUID = identity && !identifiers.contains(*identity);
      if (byUID) {
        record.identifier = std::move(*identity);
      } else {
        record.identifier = derivedIdentifier(icalText(event));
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
      shown.push_back({c, k, std::move(parsed), byUID});
    }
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
  const ComponentPtr root(icalcomponent_new_vcalendar());
  add(root.get(), PropertyPtr(icalproperty_new_version("2.0")));
  add(root.get(), PropertyPtr(icalproperty_new_prodid(kProductIdentifier)));
  const auto fresh = freshContents();
  for (const auto& record : fresh.calendars) add(root.get(), calendarProperty(record));
  add(root.get(), xProperty(kDefaultCalendarProperty, fresh.defaultCalendarIdentifier));
  parts_->tree = ContentTree::parse(icalText(root.get()));
  parts_->index();
}

ICalendarFile::ICalendarFile(const ICalendarFile& other) : parts_(std::make_unique<Parts>()) { *this = other; }

ICalendarFile& ICalendarFile::operator=(const ICalendarFile& other) {
  if (this == &other) return *this;
  auto parts = std::make_unique<Parts>();
  parts->tree = other.parts_->tree;
  parts->damage = other.parts_->damage;
  parts->index();
  parts_ = std::move(parts);
  return *this;
}

ICalendarFile::ICalendarFile(ICalendarFile&& other) noexcept = default;
ICalendarFile& ICalendarFile::operator=(ICalendarFile&& other) noexcept = default;
ICalendarFile::~ICalendarFile() = default;

ICalendarFile ICalendarFile::parse(std::string_view text) {
  auto parts = std::make_unique<Parts>();
  parts->tree = ContentTree::parse(text);
  const auto& tree = parts->tree;
  if (std::ranges::none_of(tree.nodes, [](const auto& node) { return node.isComponentNamed("VCALENDAR"); })) {
    ICalendarFile fresh;
    fresh.parts_->damage.emplace_back("it holds no calendar");
    return fresh;
  }
  auto& damage = parts->damage;
  if (tree.cutShort) damage.emplace_back("it is cut short");
  if (tree.unended > 0) damage.push_back(countOf(tree.unended, "component has no end", "components have no end"));
  if (tree.strayEnds > 0) damage.push_back(countOf(tree.strayEnds, "end closes nothing", "ends close nothing"));
  if (tree.tooDeep > 0) damage.push_back(countOf(tree.tooDeep, "component lies", "components lie") + " too deep");
  int unreadable = 0;
  for (auto& node : parts->tree.nodes) {
    if (node.isComponentNamed("VCALENDAR")) unreadable += dropUnreadableValues(node);
  }
  if (unreadable > 0) damage.push_back(countOf(unreadable, "value does not read", "values do not read"));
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
  auto& parts = *parts_;
  auto calendars = parts.contents.calendars;
  const auto it = std::ranges::find(calendars, calendar.identifier, &CalendarRecord::identifier);
  if (it == calendars.end()) {
    calendars.push_back(calendar);
  } else {
    it->title = calendar.title;
  }
  // Each calendar's line is where it was read, and stays as it is unless its title
  // changed; the store's calendars that had none get one.
  for (const auto& record : calendars) {
    ContentNode* line = nullptr;
    std::optional<CalendarRecord> read;
    for (std::size_t c = 0; c < parts.calendars.size() && !line; ++c) {
      for (auto& child : parts.calendar(c).children) {
        read = calendarOf(child);
        if (read && read->identifier == record.identifier) {
          line = &child;
          break;
        }
      }
    }
    if (!line) {
      parts.addToFirstCalendar(linesOf(calendarProperty(record)));
    } else if (read->title != record.title) {
      *line = ContentTree::propertyLine(icalText(calendarProperty(record).get()));
    }
  }
  const std::string& defaultIdentifier = parts.contents.defaultCalendarIdentifier;
  ContentNode* defaultLine = nullptr;
  for (std::size_t c = 0; c < parts.calendars.size() && !defaultLine; ++c) {
    for (auto& child : parts.calendar(c).children) {
      if (defaultCalendarOf(child)) {
        defaultLine = &child;
        break;
      }
    }
  }
  if (!defaultLine) {
    parts.addToFirstCalendar(linesOf(xProperty(kDefaultCalendarProperty, defaultIdentifier)));
  } else if (defaultCalendarOf(*defaultLine) != defaultIdentifier) {
    *defaultLine = ContentTree::propertyLine(icalText(xProperty(kDefaultCalendarProperty, defaultIdentifier).get()));
  }
  parts.index();
}

bool ICalendarFile::putEvent(const EventRecord& record, bool adding) {
  auto& parts = *parts_;
  auto& events = parts.contents.events;
  const DateFormatter days(kDayPattern);
  const auto stamp = [] { return icaltime_current_time_with_zone(icaltimezone_get_utc_timezone()); };

  if (adding) {
    // A new event goes into the first calendar object of the file.
    icalcomponent* root = parts.headers.front().get();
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
    auto written = ContentTree::parse(icalText(event.get()));
    if (written.nodes.empty()) return false;
    parts.calendar(0).children.push_back(std::move(written.nodes.front()));
    parts.index();
    return true;
  }

  const auto it = std::ranges::find(events, record.identifier, &EventRecord::identifier);
  if (it == events.end()) return false;
  const auto& shown = parts.shown[static_cast<std::size_t>(it - events.begin())];
  icalcomponent* root = parts.headers[shown.calendar].get();
  icalcomponent* event = shown.event.get();
  ContentNode& node = parts.eventNode(shown);
  const EventRecord& was = *it;

  // Only what changed is written, and only its lines, so that what another program
  // wrote of the event (a value's zone, a duration, a language, the lines as they
  // stand) stays while the value does.
  if (!shown.identifiedByUID)
    node.replaceProperties({"UID"}, linesOf(PropertyPtr(icalproperty_new_uid(record.identifier.c_str()))));
  node.replaceProperties({"DTSTAMP"}, linesOf(PropertyPtr(icalproperty_new_dtstamp(stamp()))));
  const auto startZone = zoneOfFirst(event, ICAL_DTSTART_PROPERTY);
  const bool startChanged = was.startDate != record.startDate || was.allDay != record.allDay;
  if (startChanged) {
    node.replaceProperties({"DTSTART"}, linesOf(timeProperty(root, ICAL_DTSTART_PROPERTY, record.startDate,
                                                             record.allDay, startZone, days)));
  }
  // A DURATION counts from the start, and a day's end from its start's day.
  if (startChanged || was.endDate != record.endDate) {
    const auto endZone = zoneOfFirst(event, ICAL_DTEND_PROPERTY);
    std::vector<ContentNode> end;
    if (record.endDate) {
      end =
          linesOf(timeProperty(root, ICAL_DTEND_PROPERTY, *record.endDate, record.allDay, endZone ? endZone : startZone,
                               days, endDayText(record.startDate, *record.endDate, days)));
    }
    node.replaceProperties({"DTEND", "DURATION"}, std::move(end));
  }
  if (was.title != record.title) node.replaceProperties({"SUMMARY"}, textLines(icalproperty_new_summary, record.title));
  if (was.location != record.location) {
    node.replaceProperties({"LOCATION"}, textLines(icalproperty_new_location, record.location));
  }
  if (was.notes != record.notes) {
    node.replaceProperties({"DESCRIPTION"}, textLines(icalproperty_new_description, record.notes));
  }
  node.replaceProperties({kEventCalendarProperty},
                         linesOf(xProperty(kEventCalendarProperty, record.calendarIdentifier)));
  parts.index();
  return true;
}

bool ICalendarFile::removeEvent(const std::string& identifier) {
  auto& parts = *parts_;
  const auto& events = parts.contents.events;
  const auto it = std::ranges::find(events, identifier, &EventRecord::identifier);
  if (it == events.end()) return false;
  const auto& shown = parts.shown[static_cast<std::size_t>(it - events.begin())];
  auto& siblings = parts.calendar(shown.calendar).children;
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(shown.child));
  parts.index();
  return true;
}

std::string ICalendarFile::text() const { return parts_->tree.text(); }

}  // namespace platform::eventkit
