#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/CalendarDay.h"
#include "platform/ui/View.h"

namespace platform::eventkit {

// One day of a month grid as a person sees it.
struct DayTile {
  foundation::CalendarDay day;
  bool inShownMonth = false;  // false for the neighbour months' days that fill the weeks
  bool marked = false;
  bool selected = false;
  bool today = false;

  int dayNumber() const { return day.day; }
  bool operator==(const DayTile&) const = default;
};

// The month grid of a month calendar: the month's name between the previous and the
// following month's buttons, the weekday names, and whole weeks of day tiles. It shows
// what its calendar gives it and passes a person's touches back to it.
class MonthGridView : public ui::View {
 public:
  struct Actions {
    std::function<void(foundation::CalendarDay)> selectDay;
    std::function<void()> showPreviousMonth;
    std::function<void()> showFollowingMonth;
  };

  explicit MonthGridView(ui::Rect frame = {});

  const std::string& monthTitle() const { return monthTitle_; }
  // Short names ("Su", "Mo", ...) in the order of the columns.
  const std::vector<std::string>& weekdaySymbols() const { return weekdaySymbols_; }
  // Seven a week, week by week.
  const std::vector<DayTile>& tiles() const { return tiles_; }
  int numberOfWeeks() const { return static_cast<int>(tiles_.size() / 7); }
  std::optional<DayTile> tileForDay(const foundation::CalendarDay& day) const;

  // --- a person's touches ------------------------------------------------------------
  // A tap on a tile on show; false when the day has none.
  bool tapDay(const foundation::CalendarDay& day);
  // Going month by month until the day's month shows, then tapping the day; false for a
  // day that is not one.
  bool moveToDay(const foundation::CalendarDay& day);
  void tapPreviousMonthButton();
  void tapFollowingMonthButton();

  // --- for its calendar ----------------------------------------------------------------
  void setActions(Actions actions) { actions_ = std::move(actions); }
  void show(std::string monthTitle, std::vector<std::string> weekdaySymbols, std::vector<DayTile> tiles);

 private:
  std::string monthTitle_;
  std::vector<std::string> weekdaySymbols_;
  std::vector<DayTile> tiles_;
  Actions actions_;
};

}  // namespace platform::eventkit
