/*
 * Carries out the table and segmented-control gestures against a VisibleScreen. Each finds the
 * frontmost screen's table by walking its view tree for shown views, turns the gesture's section
 * and row numbers (counted from 1) into an IndexPath through namedRow, and then acts on the table.
 * Failures come back as one line built on the gesture's own name, such as "tap row 2.3: …".
 * tapTableRow puts back the scroll offset that revealRow changed whenever it then fails.
 */
#include "app/TableGestures.h"

#include <variant>
#include <vector>

#include "app/Gesture.h"
#include "app/PrintableText.h"
#include "app/TableRendering.h"
#include "app/TableScrolling.h"
#include "app/VisibleScreen.h"
#include "platform/foundation/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

namespace korvix::app {
namespace {

using Error = std::optional<std::string>;
using platform::ui::IndexPath;
using platform::ui::SegmentedControl;
using platform::ui::TableView;
using platform::ui::View;

// Depth-first walk that skips hidden or fully transparent views along with their whole subtrees. A
// view of type T is gathered but not searched further, so a T nested inside another T is never
// found.
template <typename T>
void collect(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<T>>& found) {
  if (!view || view->isHidden() || view->alpha() <= 0) return;
  if (auto match = std::dynamic_pointer_cast<T>(view)) {
    found.push_back(std::move(match));
    return;
  }
  for (const auto& subview : view->subviews()) collect(subview, found);
}

// The table of the frontmost screen, or none.
std::shared_ptr<TableView> shownTable(const VisibleScreen& screen) {
  // Answers none for a frontmost screen whose view has not been loaded.
  if (!screen.front() || !screen.front()->isViewLoaded()) return nullptr;
  std::vector<std::shared_ptr<TableView>> tables;
  collect(screen.front()->view(), tables);
  // When a screen holds several tables, the first in depth-first order wins.
  return tables.empty() ? nullptr : tables.front();
}

// The title a person reads on a row: the row's own label, else (rows that lay out labels
// of their own) the first label shown in its content.
std::string rowTitle(platform::ui::TableViewCell& cell) {
  // A hidden or empty text label falls through to the walk of the content view.
  if (!cell.textLabel()->isHidden() && !cell.textLabel()->text().empty()) return cell.textLabel()->text();
  std::vector<std::shared_ptr<platform::ui::Label>> labels;
  collect(cell.contentView(), labels);
  for (const auto& label : labels) {
    if (!label->text().empty()) return label->text();
  }
  return {};
}

// The one field or editable text view of a row, or none (no field, or several to choose
// among by name).
std::shared_ptr<platform::ui::TextInputView> rowField(platform::ui::TableViewCell& cell) {
  std::vector<std::shared_ptr<platform::ui::TextInputView>> inputs;
  collect(cell.contentView(), inputs);
  // Read-only text views are dropped, so a row showing static text beside one field still counts
  // as having one field.
  std::erase_if(inputs, [](const auto& input) {
    const auto* text = dynamic_cast<const platform::ui::TextView*>(input.get());
    return text && !text->isEditable();
  });
  // Zero or several inputs answer none, and tapTableRow then taps the row itself.
  return inputs.size() == 1 ? inputs.front() : nullptr;
}

// Gives "tap row 3", or "tap row 2.3" when a section was named; a section of 0 means none was
// named.
std::string gestureName(const char* word, const Gesture& gesture) {
  std::string name = std::string(word) + " row ";
  if (gesture.section > 0) name += std::to_string(gesture.section) + ".";
  return name + std::to_string(gesture.index);
}

// For example, plural(1, "row") gives "1 row" and plural(0, "row") gives "0 rows".
std::string plural(std::size_t count, const char* one) {
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

// The row the gesture names, or why there is none.
std::variant<IndexPath, std::string> namedRow(const TableView& table, const Gesture& gesture, const std::string& name) {
  const auto sections = static_cast<std::size_t>(table.numberOfSections());
  std::size_t section = gesture.section;
  // With no section named, a table of several sections is refused and a single-section table means
  // section 1. For example, "tap row 4" on a table of 3 sections answers "tap row 4: the table has
  // 3 sections; name the row as section.row, as in 1.4".
  if (section == 0) {
    if (sections > 1) {
      return name + ": the table has " + plural(sections, "section") + "; name the row as section.row, as in 1." +
             std::to_string(gesture.index);
    }
    section = 1;
  }
  // A table of 3 sections refuses section 5 with "…: the table has 3 sections".
  if (section > sections) return name + ": the table has " + plural(sections, "section");
  const auto rows = static_cast<std::size_t>(table.numberOfRowsInSection(static_cast<int>(section - 1)));
  // Rows are counted from 1, so an index equal to the row count names the last row.
  if (gesture.index > rows) {
    return name + ": " + (sections > 1 ? "section " + std::to_string(section) + " has " : "there are ") +
           plural(rows, "row");
  }
  // Converts to the table's 0-based path: "2.3" becomes {1, 2}.
  return IndexPath{static_cast<int>(section - 1), static_cast<int>(gesture.index - 1)};
}

}  // namespace

Error tapTableRow(const VisibleScreen& screen, const Gesture& gesture) {
  const auto name = gestureName("tap", gesture);
  const auto table = shownTable(screen);
  if (!table) return name + ": there is no table on this screen";
  const auto row = namedRow(*table, gesture, name);
  if (const auto* error = std::get_if<std::string>(&row)) return *error;
  // Checked before revealRow, so a refused tap in edit mode never scrolls the table.
  if (table->isEditing()) return name + ": rows are not selected in edit mode";
  const double offset = table->contentOffset();
  // Scrolls the row into view so that its cell exists for the field lookup and the tap.
  revealRow(*table, std::get<IndexPath>(row));
  // A finger on a row of a form lands on the row's field, which takes the focus.
  if (const auto cell = table->cellForRowAtIndexPath(std::get<IndexPath>(row))) {
    // If the field refuses the focus, the row itself is not tapped instead.
    if (const auto field = rowField(*cell)) {
      if (field->tap()) return std::nullopt;
      table->setContentOffset(offset);
      return name + ": the row's field does not take the focus";
    }
  }
  if (!table->tapRow(std::get<IndexPath>(row))) {
    table->setContentOffset(offset);
    return name + ": the row cannot be selected";
  }
  return std::nullopt;
}

// canEditRow is checked before revealRow, so a row that cannot be deleted leaves the scroll
// position as it was.
Error deleteTableRow(const VisibleScreen& screen, const Gesture& gesture) {
  const auto name = gestureName("delete", gesture);
  const auto table = shownTable(screen);
  if (!table) return name + ": there is no table on this screen";
  const auto row = namedRow(*table, gesture, name);
  if (const auto* error = std::get_if<std::string>(&row)) return *error;
  if (!table->canEditRow(std::get<IndexPath>(row))) return name + ": the row cannot be deleted";
  revealRow(*table, std::get<IndexPath>(row));
  if (!table->tapDeleteButton(std::get<IndexPath>(row))) return name + ": the row cannot be deleted";
  return std::nullopt;
}

// Rows without a cell, or whose cell is hidden, are skipped. The first match in section-then-row
// order gets the tap, and its tapRow result is the answer, with no further search.
bool tapTableRowTitled(const VisibleScreen& screen, std::string_view title) {
  const auto table = shownTable(screen);
  if (!table || table->isEditing()) return false;
  for (int section = 0; section < table->numberOfSections(); ++section) {
    for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
      const auto cell = table->cellForRowAtIndexPath(IndexPath{section, row});
      if (!cell || cell->isHidden()) continue;
      if (rowTitle(*cell) == title) return table->tapRow(IndexPath{section, row});
    }
  }
  return false;
}

// Only a table screen's own Edit button item counts, and only while it is among the bar buttons on
// show. A disabled item answers with its echoed label.
Error tapEditButton(const VisibleScreen& screen) {
  const auto tableScreen = std::dynamic_pointer_cast<platform::ui::TableViewController>(screen.front());
  if (tableScreen) {
    const auto& item = tableScreen->editButtonItem();
    for (const auto& button : screen.barButtons()) {
      if (button.item != item) continue;
      if (!item->isEnabled()) return echoed(button.label) + " is disabled";
      item->tap();
      return std::nullopt;
    }
  }
  return "edit: there is no Edit button on screen";
}

// Searches the navigation title view (only while a bar shows), then the screen's loaded view, then
// each toolbar item's custom view.
Error tapSegment(const VisibleScreen& screen, std::string_view title) {
  std::vector<std::shared_ptr<SegmentedControl>> controls;
  if (screen.front()) {
    if (screen.hasBar()) collect(screen.front()->navigationItem().titleView(), controls);
    if (screen.front()->isViewLoaded()) collect(screen.front()->view(), controls);
  }
  for (const auto& toolbar : screen.toolbars()) {
    for (const auto& item : toolbar->items()) {
      if (item) collect(item->customView(), controls);
    }
  }
  if (controls.empty()) return "segment: there is no segmented control on this screen";
  std::vector<std::string> titles;
  for (const auto& control : controls) {
    for (int index = 0; index < control->numberOfSegments(); ++index) {
      const auto segment = control->titleForSegmentAtIndex(index);
      // Segments padded with blanks ("  P1  ") are named by their visible text.
      if (segment == title || platform::foundation::trimmedOf(segment, " ") == title) {
        control->tapSegment(index);
        return std::nullopt;
      }
      // Titles that do not match are gathered in printable, shortened form for the reason given
      // when none matches.
      titles.push_back(printableText(segment, kEchoLength));
    }
  }
  std::string listed;
  // Joins the titles with ", ", as in "Recents, Favorites".
  for (const auto& segment : titles) listed += (listed.empty() ? "" : ", ") + segment;
  return "no segment " + echoed(title) + " on screen (there are: " + listed + ")";
}

// Exported under the header's name, so other gestures find the same table that these gestures use.
std::shared_ptr<TableView> tableOnScreen(const VisibleScreen& screen) { return shownTable(screen); }

std::variant<IndexPath, std::string> tableRowNamed(const TableView& table, const Gesture& gesture,
                                                   const std::string& name) {
  return namedRow(table, gesture, name);
}

}  // namespace korvix::app
