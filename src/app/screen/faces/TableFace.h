#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/screen/Element.h"
#include "platform/ui/IndexPath.h"

namespace platform::ui {
class TableView;
class View;
}  // namespace platform::ui

namespace korvix::app {

struct Gesture;
class VisibleScreen;

// A table as the screen's text shows it, section by section: each section's header view,
// its rows, its footer view; a line "--" between sections. A row is one line:
//
//   2. (-) <text.png> first note | 1/2/24 | 10:00 AM > (selected)
//
// its number (section.row once the table has more than one section), "(-)" when it shows
// a delete control in edit mode, its pictures by resource name, its texts (text label,
// detail label, then labels and other views of its content view in their order) between
// bars, ">" for a disclosure indicator and "(selected)" for a highlighted selection. Views
// that are hidden or fully transparent show nothing. A table without rows or other content
// says "(no rows)".
//
// A table taller than its visible bounds shows what is in view there (the rows, headers
// and footers whose frames meet them) between lines counting the rows out of view:
//
//   … 12 more rows above
//   … 19,980 more rows below
//
// unless every row is asked for (TableExtent::Whole). After the table come the labels a
// screen lays over it, beside the rows (a counter of the characters left under a message
// row): each shown label's text, with "(red)" when it is drawn in red, as a count past its
// limit is:
//
//   counter: 138
//   counter: -1 (red)
//
// A fully transparent table is printed but takes no gesture: the gestures act on the first
// table element that is not faded.

// The faces' reader of tables (see Faces.h).
std::optional<Element> readTable(const std::shared_ptr<platform::ui::View>& view);

// The gestures on tables. Each answers none when it was carried out, else a one-line
// reason, and then has changed nothing.

// `tap row N` / `tap row S.N`: a person's tap on that row of the table on screen; on a row
// of a form, its one field takes the focus.
std::optional<std::string> tapTableRow(const VisibleScreen& screen, const Gesture& gesture);
// `delete row N` / `delete row S.N`: a swipe's Delete button on that row.
std::optional<std::string> deleteTableRow(const VisibleScreen& screen, const Gesture& gesture);
// `tap "Title"` when no button has that title: a person's tap on the first row of the
// table on screen whose title (its own label, else the first label in its content) is
// that text. Answers whether there was such a row and it took the tap.
bool tapTableRowTitled(const VisibleScreen& screen, std::string_view title);
// `edit`: the table screen's Edit (or Done) button on the navigation bar.
std::optional<std::string> tapEditButton(const VisibleScreen& screen);

// The table the gestures act on, or none.
std::shared_ptr<platform::ui::TableView> tableOnScreen(const VisibleScreen& screen);
// The row a gesture names by number, or why there is none, in the words of the gesture
// called `name`.
std::variant<platform::ui::IndexPath, std::string> tableRowNamed(const platform::ui::TableView& table,
                                                                 const Gesture& gesture, const std::string& name);

}  // namespace korvix::app
