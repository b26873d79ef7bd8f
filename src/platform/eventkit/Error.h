#pragma once

#include <string>

namespace platform::eventkit {

// Why the event store refused a change; the store is then unchanged.
enum class ErrorCode {
  EventStoreNotAuthorized,  // the user has not granted access to the calendar
  NoStartDate,
  DatesInverted,   // the end comes before the start
  DateOutOfRange,  // not a finite moment in the years 1 to 3000
  NoCalendar,      // the event's calendar is not one of the store's
  CalendarHasNoTitle,
  ObjectBelongsToDifferentStore,  // made by, or read through, another store object
  ObjectNotInStore,               // never saved, or removed since
  WriteFailed,                    // the calendar file could not be read or written
  StoreReadOnly,                  // the calendar file is too large to read: it is left as it is
};

struct Error {
  ErrorCode code;
  std::string message;
};

}  // namespace platform::eventkit
