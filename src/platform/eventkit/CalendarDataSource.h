#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/TableViewDataSource.h"

namespace platform::eventkit {

class CalendarDataSource;

// Who asked a calendar data source for a range, told when the range's data is there.
class CalendarDataSourceCallbacks {
 public:
  virtual ~CalendarDataSourceCallbacks() = default;
  virtual void loadedDataSource(CalendarDataSource& dataSource) = 0;
};

// What feeds a month calendar: the days to mark in the range on show, and the items of
// the selected day, which it lists as the data source of the calendar's table.
class CalendarDataSource : public ui::TableViewDataSource {
 public:
  // Posted (through the default notification centre) by a data source whose data changed;
  // every month calendar on show asks again for its range.
  static inline const std::string kChangedNotification = "CalendarDataSourceChangedNotification";

  // The calendar now shows the days from `from` to `to` (both included); the data source
  // gets them ready, however long it takes, and then calls `callbacks` back on the main
  // thread. It holds `callbacks` until then.
  virtual void presentingDatesFrom(foundation::Date from, foundation::Date to,
                                   std::shared_ptr<CalendarDataSourceCallbacks> callbacks) = 0;
  // The moments within [from, to] that have something; each marks the day it falls on.
  virtual std::vector<foundation::Date> markedDatesFrom(foundation::Date from, foundation::Date to) = 0;
  // Adds the items within [from, to] to the list.
  virtual void loadItemsFromDate(foundation::Date from, foundation::Date to) = 0;
  // Empties the list.
  virtual void removeAllItems() = 0;
};

}  // namespace platform::eventkit
