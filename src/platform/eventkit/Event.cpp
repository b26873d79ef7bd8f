/*
 * Creates unsaved events that hold their store weakly, and finds the last day an all-day event's
 * end takes in.
 */
#include "platform/eventkit/Event.h"

namespace platform::eventkit {

std::shared_ptr<Event> Event::eventWithEventStore(const std::shared_ptr<EventStore>& store) {
  return std::shared_ptr<Event>(new Event(store));
}

foundation::CalendarDay Event::lastDayOfAllDay(const std::optional<foundation::Date>& start, foundation::Date end) {
  const auto day = foundation::CalendarDay::of(end);
  // A midnight end after the start gives the day before; an end equal to the start keeps its own
  // day.
  if (end == day.start() && start && end > *start) return day.addingDays(-1);
  return day;
}

}  // namespace platform::eventkit
