#pragma once

#include <string>
#include <vector>

namespace platform::ui {
class View;
}  // namespace platform::ui

namespace korvix::app {

// The lines a month calendar's grid shows, for the screen's text: the month between its
// arrows, the weekday names, a line a week, and the selected day. A day is "[24]" when
// selected, "(29)" when it belongs to a neighbour month, and is followed by "*" when
// marked:
//
//   month: < December 2026 >
//    Su   Mo   Tu   We   Th   Fr   Sa
//   (29) (30)   1    2    3    4    5
//   ...
//    20   21   22   23  [24]*  25*  26
//   ...
//   day: 2026-12-24 (today)
//
// The list of the day's items follows as the calendar's table. Answers whether `view` is
// a month grid.
bool addCalendarLines(const platform::ui::View& view, std::vector<std::string>& lines);

}  // namespace korvix::app
