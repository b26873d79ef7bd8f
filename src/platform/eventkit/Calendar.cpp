/*
 * Builds calendars: each holds only a weak reference to its store, and the factory gives a new
 * calendar a fresh identifier and an empty title.
 */
#include "platform/eventkit/Calendar.h"

#include "platform/eventkit/ICalendarFile.h"

namespace platform::eventkit {

Calendar::Calendar(std::weak_ptr<EventStore> store, std::string identifier, std::string title)
    : store_(std::move(store)), identifier_(std::move(identifier)), title_(std::move(title)) {}

std::shared_ptr<Calendar> Calendar::calendarWithEventStore(const std::shared_ptr<EventStore>& store) {
  // Plain new rather than make_shared, because the constructor is private and make_shared could
  // not call it.
  return std::shared_ptr<Calendar>(new Calendar(store, makeIdentifier(), {}));
}

}  // namespace platform::eventkit
