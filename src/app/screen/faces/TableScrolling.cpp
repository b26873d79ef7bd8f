/*
 * Scrolls the table on the current screen by pages or to a named row, answering none on success or
 * a one-line reason. A page step is the visible height less the height of the row kept at the
 * leading edge. The same step drives lookingThroughTable, which retries an attempt page by page
 * from the table's top. When nothing succeeds, it puts the offset back where it started.
 */
#include "app/screen/faces/TableScrolling.h"

#include <algorithm>
#include <variant>

#include "app/command/Gesture.h"
#include "app/screen/faces/TableFace.h"
#include "platform/ui/TableView.h"

namespace korvix::app {
namespace {

using platform::ui::IndexPath;
using platform::ui::TableView;

// Section 0 is left out of the name: section 0 row 3 gives "3", section 2 row 3 gives "2.3".
std::string sectionRow(const Gesture& gesture) {
  return (gesture.section > 0 ? std::to_string(gesture.section) + "." : std::string()) + std::to_string(gesture.index);
}

// The height of the row in view at the edge the table moves away from, which stays in
// view; the table's own row height when no row is in view.
double keptRowHeight(const TableView& table, bool down) {
  const auto rows = table.indexPathsForVisibleRows();
  if (rows.empty()) return table.rowHeight();
  return table.rectForRowAtIndexPath(down ? rows.back() : rows.front()).size.height;
}

// The rows of the table above the row, across sections.
int rowsBefore(const TableView& table, const IndexPath& indexPath) {
  int count = indexPath.row;
  for (int section = 0; section < indexPath.section; ++section) count += table.numberOfRowsInSection(section);
  return count;
}

}  // namespace

std::optional<std::string> scrollTablePage(const VisibleScreen& screen, const Gesture& gesture) {
  const bool down = gesture.kind == Gesture::Kind::ScrollDown;
  const std::string name = down ? "scroll down" : "scroll up";
  const auto table = tableOnScreen(screen);
  if (!table) return name + ": there is no table on this screen";
  const double height = table->visibleBounds().size.height;
  if (table->contentHeight() <= height) return name + ": the whole table is in view";
  const double offset = table->contentOffset();
  // Down is at its end once offset plus visible height reaches the content height; up is at its
  // top at offset 0 or below.
  if (down ? offset + height >= table->contentHeight() : offset <= 0) {
    return name + ": the table is already at its " + (down ? "end" : "top");
  }
  // A row taller than the view would leave nothing new: the page moves whole then.
  const double kept = keptRowHeight(*table, down);
  // For example, a view 600 high with a 44-high kept row steps 556, while a 700-high row makes it
  // step the full 600.
  const double step = kept < height ? height - kept : height;
  table->setContentOffset(down ? offset + step : offset - step);
  return std::nullopt;
}

std::optional<std::string> scrollTableToRow(const VisibleScreen& screen, const Gesture& gesture) {
  const std::string name = "scroll to " + sectionRow(gesture);
  const auto table = tableOnScreen(screen);
  if (!table) return name + ": there is no table on this screen";
  const auto row = tableRowNamed(*table, gesture, name);
  // A lookup failure is answered as tableRowNamed worded it, and the table does not move.
  if (const auto* error = std::get_if<std::string>(&row)) return *error;
  table->scrollToRowAtIndexPath(std::get<IndexPath>(row), TableView::ScrollPosition::Top, true);
  return std::nullopt;
}

std::optional<std::string> lookingThroughTable(const VisibleScreen& screen,
                                               const std::function<std::optional<std::string>()>& attempt) {
  // Success in the current view returns at once, and the table never scrolls.
  auto error = attempt();
  if (!error) return error;
  const auto table = tableOnScreen(screen);
  if (!table) return error;
  const double height = table->visibleBounds().size.height;
  if (table->contentHeight() <= height) return error;
  const double start = table->contentOffset();
  // The search always starts from offset 0, whatever the table showed before.
  double offset = 0;
  for (;;) {
    table->setContentOffset(offset);
    if (const auto rows = table->indexPathsForVisibleRows(); !rows.empty()) {
      if (rowsBefore(*table, rows.front()) >= kRowsLookedThrough) break;
      // The page matching the starting offset is skipped, since the first attempt already saw it;
      // on success the table stays on that page.
      if (table->contentOffset() != start && !attempt()) return std::nullopt;
    }
    // This is the last page, as its bottom edge reaches the end of the content.
    if (table->contentOffset() + height >= table->contentHeight()) break;
    const double kept = keptRowHeight(*table, true);
    offset = table->contentOffset() + (kept < height ? height - kept : height);
  }
  // Nothing took the attempt, so the starting view returns with the first reason.
  table->setContentOffset(start);
  return error;
}

void revealRow(TableView& table, const IndexPath& indexPath) {
  table.scrollToRowAtIndexPath(indexPath, TableView::ScrollPosition::None, true);
}

}  // namespace korvix::app
