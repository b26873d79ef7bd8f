/*
 * Drives a month calendar screen: a grid of day tiles above a table listing the items of the
 * selected day. The state is the shown month, the selected day and the set of marked days.
 * refreshGrid pushes the title, weekday names and tiles to the grid view, presentRange hands the
 * visible date range to the data source, and loadSelectedDay reloads the table for the selected
 * day. The views are built lazily through view(), and range and item loading do nothing until they
 * exist. loadedDataSource fills the marked days from the source's dates.
 */
#include "platform/eventkit/MonthCalendarViewController.h"

#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/UnicodeConversion.h"

namespace platform::eventkit {
namespace {

using foundation::CalendarDay;
using foundation::Date;

constexpr double kScreenWidth = 320;
constexpr double kTileHeight = 44;
constexpr double kGridHeaderHeight = 44;

icu::Locale deviceLocale() { return icu::Locale::createFromName(foundation::DateFormatter::deviceLocale().c_str()); }

// "December 2026", in the device's language.
std::string monthName(const CalendarDay& month) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(icu::UnicodeString("LLLL y"), deviceLocale(), status);
  // If ICU cannot build the formatter, the first seven characters of the day's string form are
  // used instead.
  if (U_FAILURE(status)) return month.toString().substr(0, 7);
  format.adoptTimeZone(icu::TimeZone::createTimeZone(foundation::toUnicode(foundation::DateFormatter::deviceTimeZone())));
  // ICU takes milliseconds since the epoch, so seconds are scaled by 1000 and twelve hours are
  // added in milliseconds.
  icu::UnicodeString text;
  // Midday of the 15th lies in the month in every zone's reckoning.
  format.format(month.addingDays(14).start().timeIntervalSince1970() * 1000.0 + 12 * 3600 * 1000.0, text);
  return foundation::toUtf8(text);
}

// The shortest weekday names, from the locale's first weekday on.
std::vector<std::string> weekdaySymbols(int firstWeekday) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(deviceLocale(), status);
  int32_t count = 0;
  // ICU's weekday array is indexed by calendar day, starting at 1 for Sunday with slot 0 unused,
  // which is why the fallback table begins with an empty entry.
  const icu::UnicodeString* names =
      U_SUCCESS(status) ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::SHORT)
                        : nullptr;
  static constexpr const char* kFallback[] = {"", "Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  std::vector<std::string> out;
  for (int column = 0; column < 7; ++column) {
    // Rotates from the first weekday: with firstWeekday 2, column 0 gives (1+0)%7+1 = 2 and column
    // 6 gives (1+6)%7+1 = 1, wrapping to Sunday.
    const int weekday = (firstWeekday - 1 + column) % 7 + 1;
    // The index is checked against count in case ICU returns a shorter array.
    out.push_back(names && weekday < count ? foundation::toUtf8(names[weekday]) : kFallback[weekday]);
  }
  return out;
}

}  // namespace

MonthCalendarViewController::MonthCalendarViewController() {
  selected_ = CalendarDay::of(Date::now());
  shownMonth_ = selected_.firstOfMonth();
}

MonthCalendarViewController::~MonthCalendarViewController() = default;

void MonthCalendarViewController::setDataSource(std::weak_ptr<CalendarDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // The table view exists only after loadView, which passes the stored source itself.
  if (tableView_) tableView_->setDataSource(dataSource_);
  if (isViewLoaded()) presentRange();
}

void MonthCalendarViewController::setDelegate(std::weak_ptr<ui::TableViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  if (tableView_) tableView_->setDelegate(delegate_);
}

std::shared_ptr<MonthGridView> MonthCalendarViewController::monthView() {
  // Calling view() forces loadView first, so the returned pointer is set.
  view();
  return monthView_;
}

std::shared_ptr<ui::TableView> MonthCalendarViewController::tableView() {
  view();
  return tableView_;
}

CalendarDay MonthCalendarViewController::firstShownDay() const {
  // Counts the days shown before the 1st: a month starting on Wednesday (4) with Monday (2) first
  // gives (4-2+7)%7 = 2 days from the previous month.
  const int lead = (shownMonth_.weekday() - CalendarDay::firstWeekday() + 7) % 7;
  return shownMonth_.addingDays(-lead);
}

CalendarDay MonthCalendarViewController::lastShownDay() const {
  const CalendarDay last{shownMonth_.year, shownMonth_.month, CalendarDay::daysInMonth(shownMonth_.year, shownMonth_.month)};
  // The last column is the weekday before the first weekday: firstWeekday 2 gives (2+5)%7+1 = 1,
  // Sunday; firstWeekday 1 gives 7, Saturday.
  const int lastColumn = (CalendarDay::firstWeekday() + 5) % 7 + 1;
  // Pads the month's last day out to the end of its week row.
  return last.addingDays((lastColumn - last.weekday() + 7) % 7);
}

Date MonthCalendarViewController::rangeStart() const { return firstShownDay().start(); }
Date MonthCalendarViewController::rangeEnd() const { return lastShownDay().end(); }

std::vector<DayTile> MonthCalendarViewController::tiles() const {
  const auto today = CalendarDay::of(Date::now());
  std::vector<DayTile> tiles;
  const auto last = lastShownDay();
  for (auto day = firstShownDay(); day <= last; day = day.addingDays(1)) {
    // Each tile records, in order, the day, whether it is in the shown month, whether it is
    // marked, whether it is selected and whether it is today.
    tiles.push_back({day, day.isSameMonth(shownMonth_), marked_.contains(day), day == selected_, day == today});
  }
  return tiles;
}

std::string MonthCalendarViewController::monthTitle() const { return monthName(shownMonth_); }

void MonthCalendarViewController::showPreviousMonth() { moveToMonthOf(shownMonth_.addingMonths(-1)); }
void MonthCalendarViewController::showFollowingMonth() { moveToMonthOf(shownMonth_.addingMonths(1)); }

void MonthCalendarViewController::moveToMonthOf(const CalendarDay& day) {
  if (!day.isValid()) return;
  shownMonth_ = day.firstOfMonth();
  const auto today = CalendarDay::of(Date::now());
  // Changing month selects today when it falls in that month, otherwise the 1st.
  selected_ = today.isSameMonth(shownMonth_) ? today : shownMonth_;
  // The marks belong to the old range; they stay empty until the source reports dates for the new
  // one.
  marked_.clear();
  refreshGrid();
  presentRange();
}

bool MonthCalendarViewController::selectDay(const CalendarDay& day) {
  if (!day.isValid()) return false;
  // A tile from a neighbouring month switches the grid to that month; presentRange then also loads
  // the day's items.
  if (!day.isSameMonth(shownMonth_)) {
    shownMonth_ = day.firstOfMonth();
    selected_ = day;
    marked_.clear();
    refreshGrid();
    presentRange();
    return true;
  }
  selected_ = day;
  refreshGrid();
  loadSelectedDay();
  return true;
}

void MonthCalendarViewController::showAndSelectDate(Date date) {
  const auto day = CalendarDay::of(date);
  // Marks are kept when the date lies in the month already shown.
  if (!day.isSameMonth(shownMonth_)) marked_.clear();
  shownMonth_ = day.firstOfMonth();
  selected_ = day;
  refreshGrid();
  presentRange();
}

void MonthCalendarViewController::loadedDataSource(CalendarDataSource& dataSource) {
  marked_.clear();
  const auto first = firstShownDay();
  const auto last = lastShownDay();
  for (const auto& date : dataSource.markedDatesFrom(rangeStart(), rangeEnd())) {
    const auto day = CalendarDay::of(date);
    // Dates outside the shown tiles are ignored.
    if (day >= first && day <= last) marked_.insert(day);
  }
  refreshGrid();
  loadSelectedDay();
}

void MonthCalendarViewController::presentRange() {
  if (!isViewLoaded()) return;
  if (const auto source = dataSource()) {
    // shared_from_this requires this controller to be owned by a shared_ptr.
    auto self = std::dynamic_pointer_cast<MonthCalendarViewController>(shared_from_this());
    source->presentingDatesFrom(rangeStart(), rangeEnd(), self);
  }
  // The table is reloaded even when there is no data source.
  loadSelectedDay();
}

void MonthCalendarViewController::loadSelectedDay() {
  if (!isViewLoaded()) return;
  if (const auto source = dataSource()) {
    // Old items are cleared first so the previous day's items do not stay listed.
    source->removeAllItems();
    source->loadItemsFromDate(selected_.start(), selected_.end());
  }
  tableView_->reloadData();
}

void MonthCalendarViewController::refreshGrid() {
  if (monthView_) monthView_->show(monthTitle(), weekdaySymbols(CalendarDay::firstWeekday()), tiles());
}

void MonthCalendarViewController::loadView() {
  auto view = std::make_shared<ui::View>(ui::Rect{{0, 20}, {kScreenWidth, 460}});
  // 44 + 6×44 = 308 points, enough for six week rows; the table gets the remaining 460 − 308 =
  // 152.
  const double gridHeight = kGridHeaderHeight + 6 * kTileHeight;
  monthView_ = std::make_shared<MonthGridView>(ui::Rect{{0, 0}, {kScreenWidth, gridHeight}});
  tableView_ = std::make_shared<ui::TableView>(ui::Rect{{0, gridHeight}, {kScreenWidth, 460 - gridHeight}});
  tableView_->setDataSource(dataSource_);
  tableView_->setDelegate(delegate_);
  view->addSubview(monthView_);
  view->addSubview(tableView_);
  setView(std::move(view));
}

void MonthCalendarViewController::viewDidLoad() {
  // Weak captures keep the grid's actions and the notification observer from holding the
  // controller alive.
  const std::weak_ptr<MonthCalendarViewController> weak =
      std::dynamic_pointer_cast<MonthCalendarViewController>(shared_from_this());
  monthView_->setActions({
      [weak](CalendarDay day) {
        if (auto self = weak.lock()) self->selectDay(day);
      },
      [weak] {
        if (auto self = weak.lock()) self->showPreviousMonth();
      },
      [weak] {
        if (auto self = weak.lock()) self->showFollowingMonth();
      },
  });
  // Guards against adding a second observer if the view loads again.
  if (!changed_.isActive()) {
    changed_ = foundation::NotificationCenter::defaultCenter().addObserver(
        CalendarDataSource::kChangedNotification, nullptr, [weak](const foundation::Notification&) {
          if (auto self = weak.lock()) self->presentRange();
        });
  }
  refreshGrid();
  presentRange();
}

}  // namespace platform::eventkit
