#pragma once

#include <string>
#include <vector>

namespace platform::ui {
class TableView;
}

namespace korvix::app {

// The labels a screen lays over its table, beside the rows (a counter of the characters
// left under a message row), after the table's lines: each shown label's text, with
// "(red)" when it is drawn in red, as a count past its limit is.
//
//   counter: 138
//   counter: -1 (red)
void addTableOverlays(const platform::ui::TableView& table, std::vector<std::string>& lines);

}  // namespace korvix::app
