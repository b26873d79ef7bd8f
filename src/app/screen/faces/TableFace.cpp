#include "app/screen/faces/TableFace.h"

#include <typeinfo>
#include <vector>

#include "app/command/Gesture.h"
#include "app/screen/PrintableText.h"
#include "app/screen/VisibleScreen.h"
#include "app/screen/faces/Faces.h"
#include "app/screen/faces/TableScrolling.h"
#include "platform/graphics/Color.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/ViewController.h"

namespace korvix::app {
namespace {

using Error = std::optional<std::string>;
using Kind = Element::Kind;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;

// A row's labels may be long and hold line breaks: each shows on the row's one line, cut
// as a narrow row cuts it.
constexpr std::size_t kRowTextLength = 80;

// The pieces of a row's line, in order: pictures stand alone, texts are set apart by bars.
class RowLine {
 public:
  void picture(const std::string& name) {
    if (name.empty()) return;
    line_ += " <" + printableText(name, kRowTextLength) + ">";
    afterText_ = false;
  }
  void text(const std::string& text) {
    if (text.empty()) return;
    line_ += (afterText_ ? " | " : " ") + printableText(text, kRowTextLength);
    afterText_ = true;
  }
  // What a view that is not a label shows (a text view's lines, a field): printable already,
  // and whole, as the view is scrolled on a phone.
  void shown(const std::string& text) {
    if (text.empty()) return;
    line_ += (afterText_ ? " | " : " ") + text;
    afterText_ = true;
  }
  void mark(const std::string& mark) {
    line_ += " " + mark;
    afterText_ = false;
  }
  const std::string& line() const { return line_; }

 private:
  std::string line_;
  bool afterText_ = false;
};

bool shows(const View& view) { return !view.isHidden() && view.alpha() > 0; }

// The lines a view shows as anywhere else on the screen (a header, a button in a row).
void addLinesOf(const std::shared_ptr<View>& view, const Printing& printing, std::vector<std::string>& lines) {
  printElements(VisibleScreen::elementsIn(view), {TableExtent::InView, printing.pictures}, lines);
}

// What a view inside a row shows. Plain views are walked through; views of other kinds
// (text views, buttons) show as they show anywhere else.
void addContent(const std::shared_ptr<View>& view, RowLine& row, const Printing& printing) {
  if (!view || !shows(*view)) return;
  const auto element = readView(view);
  if (element && element->kind == Kind::Picture) {
    row.picture(element->text);
  } else if (element && element->kind == Kind::Label) {
    row.text(element->text);
  } else if (const View& plain = *view; typeid(plain) == typeid(View)) {
    for (const auto& subview : view->subviews()) addContent(subview, row, printing);
  } else {
    std::vector<std::string> lines;
    addLinesOf(view, printing, lines);
    for (const auto& line : lines) row.shown(line);
  }
}

// How the korvix command names a row: "3", or "2.3" in a table of several sections.
std::string rowName(const TableView& table, int section, int row) {
  const auto number = std::to_string(row + 1);
  return table.numberOfSections() > 1 ? std::to_string(section + 1) + "." + number : number;
}

std::string rowLine(TableViewCell& cell, const std::string& name, const Printing& printing) {
  RowLine row;
  if (cell.isEditing()) row.mark("(-)");
  if (shows(*cell.imageView())) row.picture(cell.imageView()->imageName());
  if (shows(*cell.textLabel())) row.text(cell.textLabel()->text());
  if (const auto& detail = cell.detailTextLabel(); detail && shows(*detail)) row.text(detail->text());
  const auto& content = cell.contentView();
  if (shows(*content)) {
    for (const auto& subview : content->subviews()) {
      if (subview == cell.imageView() || subview == cell.textLabel() || subview == cell.detailTextLabel()) continue;
      addContent(subview, row, printing);
    }
  }
  if (cell.accessoryType() == TableViewCell::AccessoryType::DisclosureIndicator) row.mark(">");
  if (cell.showsSelection()) row.mark("(selected)");
  // "1." alone; "2.1" already reads as a number.
  return name + (name.find('.') == std::string::npos ? "." : "") + row.line();
}

// Whether a part of the table at `rect` shows in the visible bounds; one without height
// shows where it stands.
bool inView(const Rect& rect, const Rect& visible) {
  const double top = visible.origin.y;
  const double bottom = top + visible.size.height;
  const double end = rect.origin.y + rect.size.height;
  return rect.origin.y < bottom && (end > top || (rect.size.height <= 0 && rect.origin.y >= top));
}

// "1,234": counts of rows in a long history read at a glance.
std::string grouped(std::size_t count) {
  auto digits = std::to_string(count);
  for (auto at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string moreRows(std::size_t count, const char* where) {
  return "\u2026 " + grouped(count) + " more row" + (count == 1 ? "" : "s") + " " + where;
}

// The rows in view, with counts of those out of view above and below.
void addRowsInView(TableView& table, std::vector<std::string>& lines, const Printing& printing) {
  const auto visible = table.visibleBounds();
  const auto shown = table.indexPathsForVisibleRows();
  // The rows out of view: those before the first row in view and those after the last.
  std::size_t above = 0;
  std::size_t below = 0;
  for (int section = 0; section < table.numberOfSections(); ++section) {
    const int rows = table.numberOfRowsInSection(section);
    if (shown.empty()) {
      for (int row = 0; row < rows; ++row) {
        ++(table.rectForRowAtIndexPath(IndexPath{section, row}).origin.y < visible.origin.y ? above : below);
      }
      continue;
    }
    const auto& first = shown.front();
    const auto& last = shown.back();
    if (section < first.section) above += static_cast<std::size_t>(rows);
    if (section == first.section) above += static_cast<std::size_t>(first.row);
    if (section == last.section) below += static_cast<std::size_t>(rows - 1 - last.row);
    if (section > last.section) below += static_cast<std::size_t>(rows);
  }
  if (above > 0) lines.push_back(moreRows(above, "above"));
  bool first = true;
  for (int section = 0; section < table.numberOfSections(); ++section) {
    const auto header = table.rectForHeaderInSection(section);
    const auto footer = table.rectForFooterInSection(section);
    const Rect band{header.origin, {header.size.width, footer.origin.y + footer.size.height - header.origin.y}};
    if (!inView(band, visible)) continue;
    if (!first) lines.push_back("--");
    first = false;
    if (const auto view = table.headerViewForSection(section); view && inView(header, visible)) {
      addLinesOf(view, printing, lines);
    }
    for (const auto& path : shown) {
      if (path.section != section) continue;
      const auto cell = table.cellForRowAtIndexPath(path);
      if (cell && !cell->isHidden()) lines.push_back(rowLine(*cell, rowName(table, section, path.row), printing));
    }
    if (const auto view = table.footerViewForSection(section); view && inView(footer, visible)) {
      addLinesOf(view, printing, lines);
    }
  }
  if (below > 0) lines.push_back(moreRows(below, "below"));
}

// Every row, the table scrolled down a screenful at a time as a person reads a long list,
// and back to where it was at the end.
void addEveryRow(TableView& table, std::vector<std::string>& lines, const Printing& printing) {
  const double offset = table.contentOffset();
  for (int section = 0; section < table.numberOfSections(); ++section) {
    if (section > 0) lines.push_back("--");
    if (const auto header = table.headerViewForSection(section)) addLinesOf(header, printing, lines);
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
      const IndexPath path{section, row};
      if (!table.cellForRowAtIndexPath(path)) table.scrollToRowAtIndexPath(path, TableView::ScrollPosition::Top, false);
      const auto cell = table.cellForRowAtIndexPath(path);
      if (cell && !cell->isHidden()) lines.push_back(rowLine(*cell, rowName(table, section, row), printing));
    }
    if (const auto footer = table.footerViewForSection(section)) addLinesOf(footer, printing, lines);
  }
  table.setContentOffset(offset);
}

void addTable(TableView& table, std::vector<std::string>& lines, const Printing& printing) {
  const auto start = lines.size();
  if (printing.tables == TableExtent::InView) {
    addRowsInView(table, lines, printing);
  } else {
    addEveryRow(table, lines, printing);
  }
  bool empty = true;
  for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(start); line != lines.end(); ++line) {
    if (*line != "--") empty = false;
  }
  if (empty) {
    lines.resize(start);
    lines.push_back("(no rows)");
  }
}

void addOverlays(const TableView& table, std::vector<std::string>& lines) {
  // Rows, headers and footers are subviews too, but not labels of the table's own.
  for (const auto& subview : table.subviews()) {
    const auto element = readView(subview);
    if (!element || element->kind != Kind::Label || !shows(*subview) || element->text.empty()) continue;
    bool isSection = false;
    for (int section = 0; section < table.numberOfSections() && !isSection; ++section) {
      isSection = subview == table.headerViewForSection(section) || subview == table.footerViewForSection(section);
    }
    if (isSection) continue;
    const auto& color = std::static_pointer_cast<platform::ui::Label>(subview)->textColor();
    const bool red = color.red > 0.5 && color.green < 0.5 && color.blue < 0.5 && color.alpha > 0;
    lines.push_back("counter: " + element->text + (red ? " (red)" : ""));
  }
}

// The title a person reads on a row: the row's own label, else (rows that lay out labels
// of their own) the first label shown in its content.
std::string rowTitle(TableViewCell& cell) {
  if (!cell.textLabel()->isHidden() && !cell.textLabel()->text().empty()) return cell.textLabel()->text();
  for (const auto& element : VisibleScreen::elementsIn(cell.contentView())) {
    if (element.kind == Kind::Label && !element.faded && !element.text.empty()) return element.text;
  }
  return {};
}

// A finger on the one field or editable text view of a row, or none (no field, or several
// to choose among by name).
std::function<bool()> rowField(TableViewCell& cell) {
  std::vector<std::function<bool()>> inputs;
  for (const auto& element : VisibleScreen::elementsIn(cell.contentView())) {
    const bool input = element.kind == Kind::TextField || element.kind == Kind::TextView;
    if (input && !element.faded && element.touch) inputs.push_back(element.touch);
  }
  return inputs.size() == 1 ? inputs.front() : nullptr;
}

std::string gestureName(const char* word, const Gesture& gesture) {
  std::string name = std::string(word) + " row ";
  if (gesture.section > 0) name += std::to_string(gesture.section) + ".";
  return name + std::to_string(gesture.index);
}

std::string plural(std::size_t count, const char* one) {
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

}  // namespace

std::optional<Element> readTable(const std::shared_ptr<View>& view) {
  const auto table = std::dynamic_pointer_cast<TableView>(view);
  if (!table) return std::nullopt;
  Element element(Kind::Table, view);
  element.ownsSubviews = true;
  element.print = [table](const Printing& printing, std::vector<std::string>& lines) {
    addTable(*table, lines, printing);
    addOverlays(*table, lines);
  };
  return element;
}

std::shared_ptr<TableView> tableOnScreen(const VisibleScreen& screen) {
  for (const auto& element : screen.content()) {
    if (element.kind == Kind::Table && !element.faded) return std::static_pointer_cast<TableView>(element.view);
  }
  return nullptr;
}

std::variant<IndexPath, std::string> tableRowNamed(const TableView& table, const Gesture& gesture,
                                                   const std::string& name) {
  const auto sections = static_cast<std::size_t>(table.numberOfSections());
  std::size_t section = gesture.section;
  if (section == 0) {
    if (sections > 1) {
      return name + ": the table has " + plural(sections, "section") + "; name the row as section.row, as in 1." +
             std::to_string(gesture.index);
    }
    section = 1;
  }
  if (section > sections) return name + ": the table has " + plural(sections, "section");
  const auto rows = static_cast<std::size_t>(table.numberOfRowsInSection(static_cast<int>(section - 1)));
  if (gesture.index > rows) {
    return name + ": " + (sections > 1 ? "section " + std::to_string(section) + " has " : "there are ") +
           plural(rows, "row");
  }
  return IndexPath{static_cast<int>(section - 1), static_cast<int>(gesture.index - 1)};
}

Error tapTableRow(const VisibleScreen& screen, const Gesture& gesture) {
  const auto name = gestureName("tap", gesture);
  const auto table = tableOnScreen(screen);
  if (!table) return name + ": there is no table on this screen";
  const auto row = tableRowNamed(*table, gesture, name);
  if (const auto* error = std::get_if<std::string>(&row)) return *error;
  if (table->isEditing()) return name + ": rows are not selected in edit mode";
  const double offset = table->contentOffset();
  revealRow(*table, std::get<IndexPath>(row));
  // A finger on a row of a form lands on the row's field, which takes the focus.
  if (const auto cell = table->cellForRowAtIndexPath(std::get<IndexPath>(row))) {
    if (const auto field = rowField(*cell)) {
      if (field()) return std::nullopt;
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

Error deleteTableRow(const VisibleScreen& screen, const Gesture& gesture) {
  const auto name = gestureName("delete", gesture);
  const auto table = tableOnScreen(screen);
  if (!table) return name + ": there is no table on this screen";
  const auto row = tableRowNamed(*table, gesture, name);
  if (const auto* error = std::get_if<std::string>(&row)) return *error;
  if (!table->canEditRow(std::get<IndexPath>(row))) return name + ": the row cannot be deleted";
  revealRow(*table, std::get<IndexPath>(row));
  if (!table->tapDeleteButton(std::get<IndexPath>(row))) return name + ": the row cannot be deleted";
  return std::nullopt;
}

bool tapTableRowTitled(const VisibleScreen& screen, std::string_view title) {
  const auto table = tableOnScreen(screen);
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

}  // namespace korvix::app
