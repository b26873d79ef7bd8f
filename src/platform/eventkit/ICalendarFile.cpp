#include "platform/eventkit/ICalendarFile.h"

#include <fcntl.h>
#include <libical/ical.h>
#include <strings.h>
#include <sys/stat.h>
#include <unicode/timezone.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <system_error>
#include <unordered_set>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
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
  return actual && ::strcasecmp(actual, name) == 0;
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
template <typename OffsetAt>
std::int64_t momentOfWallClock(std::int64_t wallClock, OffsetAt offsetAt) {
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

// A time of a VTIMEZONE of the file.
std::int64_t momentIn(icaltimezone* zone, std::int64_t wallClock) {
  return momentOfWallClock(wallClock, [zone](std::int64_t moment) {
    icaltimetype utc = icaltime_from_timet_with_zone(static_cast<time_t>(moment), 0, icaltimezone_get_utc_timezone());
    int daylight = 0;
    return static_cast<std::int64_t>(icaltimezone_get_utc_offset_of_utc_time(zone, &utc, &daylight));
  });
}

// A time of a zone known by name; one the platform does not know is UTC, as its date
// reading takes it.
std::int64_t momentIn(const std::string& zoneName, std::int64_t wallClock) {
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(foundation::toUnicode(zoneName)));
  return momentOfWallClock(wallClock, [&zone](std::int64_t moment) {
    if (!zone) return std::int64_t{0};
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t daylight = 0;
    zone->getOffset(static_cast<UDate>(moment) * 1000.0, false, raw, daylight, status);
    return U_SUCCESS(status) ? static_cast<std::int64_t>(raw + daylight) / 1000 : std::int64_t{0};
  });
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
      return Date(static_cast<double>(momentIn(zone, wallClockSeconds(time))));
    }
  }
  if (!isRealTime(time)) return std::nullopt;
  return Date(
      static_cast<double>(momentIn(zoneName.value_or(DateFormatter::deviceTimeZone()), wallClockSeconds(time))));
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
  const auto is = [&](std::string_view word) {
    return name.size() == word.size() && ::strncasecmp(name.data(), word.data(), word.size()) == 0;
  };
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

std::string describe(const std::vector<std::string>& problems) {
  std::string text;
  for (const auto& problem : problems) {
    if (!text.empty()) text += "; ";
    text += problem;
  }
  return text;
}

// The whole text to `path` through a temporary file in the same folder that is flushed
// to disk before it takes the file's place. Answers the new file's status, or the error.
std::optional<std::string> writeAtomically(const std::filesystem::path& path, const std::string& text,
                                           struct stat& status) {
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  const auto fail = [&] {
    std::string error = std::strerror(errno);
    ::close(fd);
    ::unlink(temporary.c_str());
    return error;
  };
  std::size_t written = 0;
  while (written < text.size()) {
    const auto n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail();
    written += static_cast<std::size_t>(n);
  }
  // Renaming keeps the inode, size and modification time, so this is the new file's status.
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0 || ::fstat(fd, &status) != 0) return fail();
  if (::close(fd) != 0) {
    std::string error = std::strerror(errno);
    ::unlink(temporary.c_str());
    return error;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string error = std::strerror(errno);
    ::unlink(temporary.c_str());
    return error;
  }
  // The rename itself reaches the disk with the folder.
  if (const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return std::nullopt;
}

}  // namespace

std::string makeIdentifier() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::uint64_t> bits;
  const std::uint64_t high = bits(random);
  const std::uint64_t low = bits(random);
  // A version 4 UUID, as the platform's identifiers are.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%08X-%04X-4%03X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0x0FFF),
                static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return buffer;
}

CalendarContents ICalendarFile::freshContents() {
  CalendarContents contents;
  contents.calendars.push_back({kDefaultCalendarIdentifier, kDefaultCalendarTitle});
  contents.defaultCalendarIdentifier = kDefaultCalendarIdentifier;
  return contents;
}

std::string ICalendarFile::encode(const CalendarContents& contents) {
  const DateFormatter days(kDayPattern);
  const ComponentPtr calendar(icalcomponent_new_vcalendar());
  add(calendar.get(), PropertyPtr(icalproperty_new_version("2.0")));
  add(calendar.get(), PropertyPtr(icalproperty_new_prodid(kProductIdentifier)));
  for (const auto& record : contents.calendars) {
    auto property = xProperty(kCalendarProperty, record.title);
    ParameterPtr identifier(icalparameter_new_x(record.identifier.c_str()));
    icalparameter_set_xname(identifier.get(), kCalendarIdentifierParameter);
    icalproperty_add_parameter(property.get(), identifier.release());
    add(calendar.get(), std::move(property));
  }
  add(calendar.get(), xProperty(kDefaultCalendarProperty, contents.defaultCalendarIdentifier));

  const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
  for (const auto& record : contents.events) {
    ComponentPtr event(icalcomponent_new_vevent());
    add(event.get(), PropertyPtr(icalproperty_new_uid(record.identifier.c_str())));
    add(event.get(), PropertyPtr(icalproperty_new_dtstamp(stamp)));
    if (record.allDay) {
      const std::string startDay = days.stringFromDate(record.startDate);
      add(event.get(), PropertyPtr(icalproperty_new_dtstart(icaltime_from_string(startDay.c_str()))));
      if (record.endDate) {
        // DTEND is the day after the last one: an end at a later midnight is kept, any
        // other end takes in the rest of its day.
        std::string endDay = days.stringFromDate(*record.endDate);
        if (endDay <= startDay || days.dateFromString(endDay) != record.endDate) endDay = nextDay(endDay);
        add(event.get(), PropertyPtr(icalproperty_new_dtend(icaltime_from_string(endDay.c_str()))));
      }
    } else {
      add(event.get(), PropertyPtr(icalproperty_new_dtstart(utcTime(record.startDate))));
      if (record.endDate) add(event.get(), PropertyPtr(icalproperty_new_dtend(utcTime(*record.endDate))));
    }
    addText(event.get(), icalproperty_new_summary, record.title);
    addText(event.get(), icalproperty_new_location, record.location);
    addText(event.get(), icalproperty_new_description, record.notes);
    add(event.get(), xProperty(kEventCalendarProperty, record.calendarIdentifier));
    icalcomponent_add_component(calendar.get(), event.release());
  }
  const BufferPtr text(icalcomponent_as_ical_string_r(calendar.get()));
  return text ? std::string(text.get()) : std::string();
}

ICalendarFile::Decoded ICalendarFile::decode(std::string_view text) {
  Decoded result;
  auto& contents = result.contents;
  auto& problems = result.problems;
  const std::string terminated(text);
  ComponentPtr root(icalparser_parse_string(terminated.c_str()));
  const bool cutShort = !root;
  if (cutShort) root = parseCutShort(terminated);
  if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
    contents = freshContents();
    problems.emplace_back("it holds no calendar");
    return result;
  }
  if (cutShort) problems.emplace_back("it is cut short");
  // libical puts an X-LIC-ERROR property in place of each value it cannot read, and one
  // in the calendar of a file cut short, which is told already.
  if (const int errors = icalcomponent_count_errors(root.get()) - (cutShort ? 1 : 0); errors > 0) {
    problems.push_back(std::to_string(errors) + (errors == 1 ? " value does not read" : " values do not read"));
  }

  for (icalproperty* property = icalcomponent_get_first_property(root.get(), ICAL_X_PROPERTY); property;
       property = icalcomponent_get_next_property(root.get(), ICAL_X_PROPERTY)) {
    if (hasXName(property, kCalendarProperty)) {
      const auto identifier = parameter(property, kCalendarIdentifierParameter);
      const auto title = xText(property);
      if (!identifier || !title) {
        problems.emplace_back("a calendar without identifier or title");
        continue;
      }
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
  for (icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); event;
       event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
    events.push_back(event);
  }
  const DateFormatter days(kDayPattern);
  std::unordered_set<std::string> identifiers;
  for (icalcomponent* event : events) {
    EventRecord record;
    icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    const auto startDate = start ? readTime(root.get(), start, icalproperty_get_dtstart(start), days) : std::nullopt;
    if (!startDate) {
      problems.emplace_back("an event without a readable start");
      continue;
    }
    record.startDate = *startDate;
    record.allDay = icalproperty_get_dtstart(start).is_date;
    if (icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
      record.endDate = readTime(root.get(), end, icalproperty_get_dtend(end), days);
      if (!record.endDate) problems.emplace_back("an event without a readable end");
    } else if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
      record.endDate = readEnd(root.get(), start, icalproperty_get_duration(duration), days);
      if (!record.endDate) problems.emplace_back("an event without a readable end");
    }

    // Identifiers must be unique in the store; an event without one, or with one taken
    // already, gets a new one.
    const char* uid = icalcomponent_get_uid(event);
    record.identifier = uid && *uid && !identifiers.contains(uid) ? std::string(uid) : makeIdentifier();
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
  }
  return result;
}

bool ICalendarFile::Signature::operator==(const Signature& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

ICalendarFile::Signature ICalendarFile::signatureOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

bool ICalendarFile::changedOnDisk() const { return !(signatureOf(path_) == signature_); }

CalendarContents ICalendarFile::read() {
  damaged_ = false;
  // Taken before reading, so that a change made meanwhile shows at the next look.
  signature_ = signatureOf(path_);
  if (!signature_.exists) return freshContents();
  const auto data = foundation::dataWithContentsOfFile(path_);
  const auto decoded = data ? decode(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()))
                            : Decoded{freshContents(), {"it cannot be read"}};
  if (!decoded.problems.empty()) {
    damaged_ = true;
    foundation::Log::write("EventStore", "reading " + path_.string() + ": " + describe(decoded.problems) +
                                             "; it is copied aside before it is next written");
  }
  return decoded.contents;
}

ICalendarFile::Written ICalendarFile::write(const CalendarContents& contents) {
  const std::string text = encode(contents);
  auto decoded = decode(text);
  if (!decoded.problems.empty())
    return {std::nullopt, "the calendar does not read back: " + describe(decoded.problems)};
  if (damaged_) {
    std::error_code error;
    if (std::filesystem::exists(path_, error) && !foundation::keepAside(path_, "it could not be read whole")) {
      return {std::nullopt, "cannot keep the unreadable " + path_.string() + " aside"};
    }
    damaged_ = false;
  }
  struct stat status {};
  if (auto error = writeAtomically(path_, text, status)) {
    return {std::nullopt, "cannot write " + path_.string() + ": " + *error};
  }
  signature_ = {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
  return {std::move(decoded.contents), {}};
}

}  // namespace platform::eventkit
