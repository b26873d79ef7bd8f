#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"

// The event store's file, read and changed through libical. Internal to the event kit.
namespace platform::eventkit {

struct CalendarRecord {
  std::string identifier;
  std::string title;

  bool operator==(const CalendarRecord&) const = default;
};

struct EventRecord {
  std::string identifier;
  std::optional<std::string> title;
  foundation::Date startDate;
  std::optional<foundation::Date> endDate;
  bool allDay = false;
  std::optional<std::string> location;
  std::optional<std::string> notes;
  std::string calendarIdentifier;

  bool operator==(const EventRecord&) const = default;
};

// What the store shows of the file. There is always at least one calendar, and the
// default calendar and every event's calendar are among them.
struct CalendarContents {
  std::vector<CalendarRecord> calendars;
  std::string defaultCalendarIdentifier;
  std::vector<EventRecord> events;
};

// A new, unique identifier for an event or calendar.
std::string makeIdentifier();

// A calendar file: one or more VCALENDAR objects one after the other, every line of
// them kept as it stands, with the calendars and events the store shows read from them
// through libical (the events of every object; a new event goes into the first).
// Changes touch only the store's events and its own lines: an edited event gets a new
// DTSTAMP, the DTSTART, DTEND, SUMMARY, LOCATION and DESCRIPTION that changed (a time in
// the zone it had), its X-KORVIX- values, and a UID when it had none of its own; its
// other lines stay byte for byte. Everything else is written back as it was read:
// components the store cannot show or does not know, lists of parameter values, blanks
// and empty values, the lines' folding.
class ICalendarFile {
 public:
  // A new file: the default calendar and no events.
  ICalendarFile();
  // What `text` holds; damage() tells what of it could not be read.
  static ICalendarFile parse(std::string_view text);

  ICalendarFile(const ICalendarFile& other);
  ICalendarFile& operator=(const ICalendarFile& other);
  ICalendarFile(ICalendarFile&& other) noexcept;
  ICalendarFile& operator=(ICalendarFile&& other) noexcept;
  ~ICalendarFile();

  static CalendarContents freshContents();

  const CalendarContents& contents() const;
  // What could not be read of the text (no calendar at all, a cut, components that do
  // not end, values of the store's lines and events that libical cannot read): it is
  // not in text(), so the file read must be kept aside before it is replaced. Events
  // the store cannot show are not damage: they are written back as they were.
  const std::vector<std::string>& damage() const;
  // The damage as one line.
  std::string damageDescription() const;

  // A new calendar, or a new title.
  void putCalendar(const CalendarRecord& calendar);
  // Stores the record in the event of its identifier, or in a new event when `adding`.
  // False when there is no such event.
  bool putEvent(const EventRecord& record, bool adding);
  bool removeEvent(const std::string& identifier);

  // The whole file: the lines read as they stood, with the changes made.
  std::string text() const;

 private:
  struct Parts;
  explicit ICalendarFile(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform::eventkit
