#pragma once

#include <optional>
#include <string>

namespace korvix::app {

class VisibleScreen;

// `day 2026-12-24`: a person selects the day on the frontmost screen's month calendar,
// going to its month first when another one shows. None when done, else why not.
std::optional<std::string> selectCalendarDay(const VisibleScreen& screen, const std::string& day);

// `month next` or `month previous`: the calendar's arrow buttons.
std::optional<std::string> moveCalendarMonth(const VisibleScreen& screen, const std::string& direction);

}  // namespace korvix::app
