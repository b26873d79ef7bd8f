/*
 * Holds what its calendar last handed to show() and turns a person's touches into calls of the
 * Actions set on it. A touch whose action is unset is dropped silently.
 */
#include "platform/eventkit/MonthGridView.h"

#include <algorithm>

namespace platform::eventkit {

MonthGridView::MonthGridView(ui::Rect frame) : View(frame, "monthGrid") {}

std::optional<DayTile> MonthGridView::tileForDay(const foundation::CalendarDay& day) const {
  // Projects each tile onto its day and returns a copy of the first match.
  const auto found = std::ranges::find(tiles_, day, &DayTile::day);
  if (found == tiles_.end()) return std::nullopt;
  return *found;
}

bool MonthGridView::tapDay(const foundation::CalendarDay& day) {
  // Only a day with a tile on show passes, and it returns true even when no action is set.
  if (!tileForDay(day)) return false;
  if (actions_.selectDay) actions_.selectDay(day);
  return true;
}

bool MonthGridView::moveToDay(const foundation::CalendarDay& day) {
  // Checks only that the day is a real one, not that a tile shows it.
  if (!day.isValid()) return false;
  if (actions_.selectDay) actions_.selectDay(day);
  return true;
}

void MonthGridView::tapPreviousMonthButton() {
  if (actions_.showPreviousMonth) actions_.showPreviousMonth();
}

void MonthGridView::tapFollowingMonthButton() {
  if (actions_.showFollowingMonth) actions_.showFollowingMonth();
}

void MonthGridView::show(std::string monthTitle, std::vector<std::string> weekdaySymbols, std::vector<DayTile> tiles) {
  monthTitle_ = std::move(monthTitle);
  weekdaySymbols_ = std::move(weekdaySymbols);
  tiles_ = std::move(tiles);
}

}  // namespace platform::eventkit
