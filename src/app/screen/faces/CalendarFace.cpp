/*
 * Turns a month grid view into a Calendar element that prints itself as a month title, a weekday
 * header, one line per full week and a line for each selected day. The same grid is later found
 * again in the visible screen's content to answer the day and month gestures. Those return an
 * error message, or nothing when the gesture was applied.
 */
#include "app/screen/faces/CalendarFace.h"

#include <cstdio>
#include <vector>

#include "app/screen/PrintableText.h"
#include "app/screen/VisibleScreen.h"
#include "platform/eventkit/MonthGridView.h"
#include "platform/foundation/CalendarDay.h"

namespace korvix::app {
namespace {

using platform::eventkit::DayTile;
using platform::eventkit::MonthGridView;

// Five characters: the number in its brackets (if any), the mark right after it.
std::string cell(const DayTile& tile) {
  char text[16];
  // The modulo keeps the number to two digits so every cell stays five characters. Example:
  // selected marked day 7 gives "[ 7]*", day 30 outside the month gives "(30) ", and plain day 5
  // gives "  5  ".
  const int number = tile.dayNumber() % 100;
  const char mark = tile.marked ? '*' : ' ';
  if (tile.selected || !tile.inShownMonth) {
    std::snprintf(text, sizeof text, "%c%2d%c%c", tile.selected ? '[' : '(', number, tile.selected ? ']' : ')', mark);
  } else {
    std::snprintf(text, sizeof text, " %2d%c ", number, mark);
  }
  return text;
}

std::string trimmedRight(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void addCalendarLines(const MonthGridView& grid, std::vector<std::string>& lines) {
  lines.push_back("month: < " + grid.monthTitle() + " >");
  std::string header;
  // Each weekday symbol is padded to five characters to line up with the cells: "Mon" becomes "
  // Mon ", "Mo" becomes " Mo  "; a symbol of four or more bytes gets one trailing space and runs
  // wider.
  for (const auto& symbol : grid.weekdaySymbols()) header += " " + symbol + std::string(symbol.size() < 4 ? 4 - symbol.size() : 1, ' ');
  lines.push_back(trimmedRight(header));
  const auto& tiles = grid.tiles();
  // Only whole weeks are printed; fewer than seven tiles left at the end produce no line.
  for (std::size_t week = 0; week + 7 <= tiles.size(); week += 7) {
    std::string line;
    for (std::size_t column = 0; column < 7; ++column) line += cell(tiles[week + column]);
    lines.push_back(trimmedRight(line));
  }
  for (const auto& tile : tiles) {
    if (tile.selected) lines.push_back("day: " + tile.day.toString() + (tile.today ? " (today)" : ""));
  }
}

std::shared_ptr<MonthGridView> shownGrid(const VisibleScreen& screen) {
  for (const auto& element : screen.content()) {
    // The first calendar element in the content is the one the gestures act on.
    if (element.kind == Element::Kind::Calendar) return std::static_pointer_cast<MonthGridView>(element.view);
  }
  return nullptr;
}

}  // namespace

std::optional<Element> readCalendar(const std::shared_ptr<platform::ui::View>& view) {
  const auto grid = std::dynamic_pointer_cast<MonthGridView>(view);
  if (!grid) return std::nullopt;
  Element element(Element::Kind::Calendar, view);
  element.ownsSubviews = true;
  element.print = [grid](const Printing&, std::vector<std::string>& lines) { addCalendarLines(*grid, lines); };
  return element;
}

std::optional<std::string> selectCalendarDay(const VisibleScreen& screen, const std::string& text) {
  const auto grid = shownGrid(screen);
  if (!grid) return "day: there is no calendar on screen";
  const auto day = platform::foundation::CalendarDay::fromString(text);
  if (!day) return "day: expected a day as in day 2026-12-24, got " + echoed(text);
  // When tapping the day returns false, the grid is moved to that day instead.
  if (!grid->tapDay(*day)) grid->moveToDay(*day);
  return std::nullopt;
}

std::optional<std::string> moveCalendarMonth(const VisibleScreen& screen, const std::string& direction) {
  const auto grid = shownGrid(screen);
  if (!grid) return "month: there is no calendar on screen";
  if (direction == "next") {
    grid->tapFollowingMonthButton();
  } else if (direction == "previous") {
    grid->tapPreviousMonthButton();
  } else {
    return "month: expected next or previous, got " + echoed(direction);
  }
  return std::nullopt;
}

}  // namespace korvix::app
