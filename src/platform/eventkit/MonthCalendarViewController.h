#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/eventkit/CalendarDataSource.h"
#include "platform/eventkit/MonthGridView.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform::eventkit {

// A month calendar: the grid of one month above the list of the selected day's items.
// Days are those of the device's time zone and weeks begin on the first weekday of the
// device's locale (Sunday unless the locale says otherwise, as en_US does not); the grid
// holds the whole weeks from the one with the month's first day to the one with its last,
// the neighbour months' days filling them.
//
// It starts on the current month with today selected. Once its view is loaded it tells
// its data source which range it shows (from the first tile's first moment to the last
// second of the last tile), whenever the range changes and whenever the data source posts
// CalendarDataSource::kChangedNotification. When the data source answers, it marks the
// days of the range's marked dates and selects its selected day again. Selecting a day
// empties the data source's items, has it load those from the day's first moment to its
// last second, and reloads the list, whose data source is the calendar's data source.
//
// Moving to another month selects today when the month holds it, else its first day.
class MonthCalendarViewController : public ui::ViewController, public CalendarDataSourceCallbacks {
 public:
  MonthCalendarViewController();
  ~MonthCalendarViewController() override;

  // Neither is kept: whoever shows the calendar keeps them.
  std::shared_ptr<CalendarDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<CalendarDataSource> dataSource);
  // The list's delegate, which hears a person's taps on its rows.
  std::shared_ptr<ui::TableViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ui::TableViewDelegate> delegate);

  // The views, loaded on first use.
  std::shared_ptr<MonthGridView> monthView();
  std::shared_ptr<ui::TableView> tableView();

  // --- what a person sees -----------------------------------------------------------------
  // The first day of the month on show.
  foundation::CalendarDay shownMonth() const { return shownMonth_; }
  foundation::CalendarDay selectedDay() const { return selected_; }
  // The first moment of the selected day.
  foundation::Date selectedDate() const { return selected_.start(); }
  // The range on show: the first tile's first moment, the last second of the last tile.
  foundation::Date rangeStart() const;
  foundation::Date rangeEnd() const;
  std::vector<DayTile> tiles() const;
  std::string monthTitle() const;

  // --- what a person (or the code) does ---------------------------------------------------
  void showPreviousMonth();
  void showFollowingMonth();
  // Selects the day: one of the shown month at once; any other (a neighbour month's tile,
  // or a day further off) after moving to its month. False for a day that is not one.
  bool selectDay(const foundation::CalendarDay& day);
  // Moves to the month of `date`, selects its day and asks for the range again.
  void showAndSelectDate(foundation::Date date);

  // --- from the data source -------------------------------------------------------------
  void loadedDataSource(CalendarDataSource& dataSource) override;

  void loadView() override;
  void viewDidLoad() override;

 private:
  foundation::CalendarDay firstShownDay() const;
  foundation::CalendarDay lastShownDay() const;
  void moveToMonthOf(const foundation::CalendarDay& day);
  // Asks the data source for the range on show, then selects the selected day.
  void presentRange();
  // The data source's items become the selected day's; the list shows them.
  void loadSelectedDay();
  void refreshGrid();

  foundation::CalendarDay shownMonth_;
  foundation::CalendarDay selected_;
  std::set<foundation::CalendarDay> marked_;
  std::weak_ptr<CalendarDataSource> dataSource_;
  std::weak_ptr<ui::TableViewDelegate> delegate_;
  std::shared_ptr<MonthGridView> monthView_;
  std::shared_ptr<ui::TableView> tableView_;
  foundation::NotificationCenter::Observation changed_;
};

}  // namespace platform::eventkit
