#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Date.h"

namespace platform::eventkit {

class Calendar;
class EventStore;

// An event as the application edits it. Changes stay in this object until
// `EventStore::saveEvent` stores them; the store then gives the event what the calendar
// file holds (an identifier, a calendar, and dates as stored: whole seconds, all-day
// events from midnight to midnight in the device's time zone).
class Event {
 public:
  // A new event of the store, not yet saved.
  static std::shared_ptr<Event> eventWithEventStore(const std::shared_ptr<EventStore>& store);

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

  const std::optional<foundation::Date>& startDate() const { return startDate_; }
  void setStartDate(std::optional<foundation::Date> date) { startDate_ = date; }

  // None for an event that is a single moment.
  const std::optional<foundation::Date>& endDate() const { return endDate_; }
  void setEndDate(std::optional<foundation::Date> date) { endDate_ = date; }

  // The last day an all-day event ending at `end` takes in: the day of the end, or the day
  // before when the end is that day's first moment and after the start, as the calendar
  // holds whole days from midnight to midnight.
  static foundation::CalendarDay lastDayOfAllDay(const std::optional<foundation::Date>& start, foundation::Date end);

  bool allDay() const { return allDay_; }
  void setAllDay(bool allDay) { allDay_ = allDay; }

  const std::optional<std::string>& location() const { return location_; }
  void setLocation(std::optional<std::string> location) { location_ = std::move(location); }

  const std::optional<std::string>& notes() const { return notes_; }
  void setNotes(std::optional<std::string> notes) { notes_ = std::move(notes); }

  // None until saved, when the store's default calendar is taken.
  const std::shared_ptr<Calendar>& calendar() const { return calendar_; }
  void setCalendar(std::shared_ptr<Calendar> calendar) { calendar_ = std::move(calendar); }

  // Given by the first save; none again once the event is removed.
  const std::optional<std::string>& eventIdentifier() const { return eventIdentifier_; }

 private:
  friend class EventStore;
  explicit Event(std::weak_ptr<EventStore> store) : store_(std::move(store)) {}

  std::weak_ptr<EventStore> store_;
  std::optional<std::string> title_;
  std::optional<foundation::Date> startDate_;
  std::optional<foundation::Date> endDate_;
  bool allDay_ = false;
  std::optional<std::string> location_;
  std::optional<std::string> notes_;
  std::shared_ptr<Calendar> calendar_;
  std::optional<std::string> eventIdentifier_;
};

}  // namespace platform::eventkit
