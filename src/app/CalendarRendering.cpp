/*
 * Renders a month grid view as text lines for the screen's text. addCalendarLines checks the
 * view's type. It then appends the title, a weekday header, one line per full week built from
 * five-character cells, and one line for each selected tile.
 */
#include "app/CalendarRendering.h"

#include <cstdio>

#include "platform/eventkit/MonthGridView.h"

namespace korvix::app {
namespace {

using platform::eventkit::DayTile;

// Five characters: the number in its brackets (if any), the mark right after it.
std::string cell(const DayTile& tile) {
  char text[16];
  // The modulo keeps the number to two digits, so the cell stays five characters wide.
  const int number = tile.dayNumber() % 100;
  const char mark = tile.marked ? '*' : ' ';
  // Selection wins over the neighbour month: a selected neighbour day is shown in square brackets.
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

}  // namespace

bool addCalendarLines(const platform::ui::View& view, std::vector<std::string>& lines) {
  const auto* grid = dynamic_cast<const platform::eventkit::MonthGridView*>(&view);
  if (!grid) return false;
  lines.push_back("month: < " + grid->monthTitle() + " >");
  std::string header;
  // Short symbols are padded to five characters, so "Su" becomes " Su  "; symbols of four or more
  // characters get a single trailing space.
  for (const auto& symbol : grid->weekdaySymbols()) header += " " + symbol + std::string(symbol.size() < 4 ? 4 - symbol.size() : 1, ' ');
  lines.push_back(trimmedRight(header));
  const auto& tiles = grid->tiles();
  // Only complete weeks are printed; a trailing group of fewer than seven tiles is dropped.
  for (std::size_t week = 0; week + 7 <= tiles.size(); week += 7) {
    std::string line;
    for (std::size_t column = 0; column < 7; ++column) line += cell(tiles[week + column]);
    lines.push_back(trimmedRight(line));
  }
  for (const auto& tile : tiles) {
    if (tile.selected) lines.push_back("day: " + tile.day.toString() + (tile.today ? " (today)" : ""));
  }
  return true;
}

}  // namespace korvix::app
