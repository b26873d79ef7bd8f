#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class SegmentedControl;
class TableView;
class View;
}  // namespace platform::ui

namespace korvix::app {

// Renders any view into lines: the screen renderer's own walk, for what a table holds
// beyond its rows (header and footer views, buttons and text views inside rows).
using ViewLines = std::function<void(const std::shared_ptr<platform::ui::View>&, std::vector<std::string>&)>;

// A table as lines, section by section: each section's header view, its rows, its footer
// view; a line "--" between sections. A row is one line:
//
//   2. (-) <text.png> first note | 1/2/24 | 10:00 AM > (selected)
//
// its number (section.row once the table has more than one section), "(-)" when it shows
// a delete control in edit mode, its pictures by resource name, its texts (text label,
// detail label, then labels and other views of its content view in their order) between
// bars, ">" for a disclosure indicator and "(selected)" for a highlighted selection. Views
// that are hidden or fully transparent show nothing. A table without rows or other content says "(no rows)".
//
// A table taller than its visible bounds shows what is in view there (the rows, headers
// and footers whose frames meet them) between lines counting the rows out of view:
//
//   … 12 more rows above
//   … 19,980 more rows below
//
// unless every row is asked for (a list printed whole for a pipe).
enum class TableExtent { InView, Whole };
void addTable(platform::ui::TableView& table, std::vector<std::string>& lines, const ViewLines& addViews,
              TableExtent extent = TableExtent::InView);

// The segments as a person reads them, the selected one in brackets: "[Recents] | Favorites".
std::string segmentsText(const platform::ui::SegmentedControl& control);

// How the korvix command names a row: "3", or "2.3" in a table of several sections.
std::string rowName(const platform::ui::TableView& table, int section, int row);

}  // namespace korvix::app
