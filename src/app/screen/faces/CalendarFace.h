#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/screen/Element.h"

namespace platform::ui {
class View;
}

namespace korvix::app {

class VisibleScreen;

// A month calendar's grid as the screen's text shows it: the month between its arrows, the
// weekday names, a line a week, and the selected day. A day is "[24]" when selected, "(29)"
// when it belongs to a neighbour month, and is followed by "*" when marked:
//
//   month: < December 2026 >
//    Su   Mo   Tu   We   Th   Fr   Sa
//   (29) (30)   1    2    3    4    5
//   ...
//    20   21   22   23  [24]*  25*  26
//   ...
//   day: 2026-12-24 (today)
//
// The list of the day's items follows as the calendar's table.

// The faces' reader of month grids (see Faces.h).
std::optional<Element> readCalendar(const std::shared_ptr<platform::ui::View>& view);

// `day 2026-12-24`: a person selects the day on the frontmost screen's month calendar,
// going to its month first when another one shows. None when done, else why not.
std::optional<std::string> selectCalendarDay(const VisibleScreen& screen, const std::string& day);

// `month next` or `month previous`: the calendar's arrow buttons.
std::optional<std::string> moveCalendarMonth(const VisibleScreen& screen, const std::string& direction);

}  // namespace korvix::app
