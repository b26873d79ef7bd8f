#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewDelegate.h"

namespace platform::eventkit {
class MonthCalendarViewController;
}

namespace mendaro {

class EventKitDataSource;

// The picker of an existing calendar event: a month calendar whose days with events are
// marked, above the list of the selected day's events. A tapped event shows read-only
// with a Done button, which stores the event's VEVENT text in the history and opens it
// on the history tab. Cancel stores nothing. A calendar file too large to read is told
// when the picker opens. Presented modally; portrait only.
class CalendarNavigationController : public platform::ui::NavigationController,
                                     public platform::ui::TableViewDelegate {
 public:
  static std::shared_ptr<CalendarNavigationController> initCalendar();

  const std::shared_ptr<platform::eventkit::MonthCalendarViewController>& monthCalendar() const {
    return monthCalendar_;
  }
  const std::shared_ptr<EventKitDataSource>& dataSource() const { return dataSource_; }

  // The "Today" button: the current month, with today selected.
  void showAndSelectToday();
  void cancelAction();
  // On the event's screen: dismisses the picker, then stores and opens the event's text.
  void doneAction();

  void viewDidLoad() override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override {
    return orientation == platform::ui::InterfaceOrientation::Portrait;
  }

 private:
  std::shared_ptr<CalendarNavigationController> self();

  std::shared_ptr<platform::eventkit::MonthCalendarViewController> monthCalendar_;
  std::shared_ptr<EventKitDataSource> dataSource_;
};

}  // namespace mendaro
