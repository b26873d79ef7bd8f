#include "app/TableRendering.h"

#include <typeinfo>

#include "app/PrintableText.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace korvix::app {
namespace {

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

// What a view inside a row shows. Plain views are walked through; views of other kinds
// (text views, buttons) render as the screen renders them anywhere else.
void addContent(const std::shared_ptr<View>& view, RowLine& row, const ViewLines& addViews) {
  if (!view || !shows(*view)) return;
  if (const auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(view)) {
    row.picture(image->imageName());
  } else if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(view)) {
    row.text(label->text());
  } else if (const View& plain = *view; typeid(plain) == typeid(View)) {
    for (const auto& subview : view->subviews()) addContent(subview, row, addViews);
  } else {
    std::vector<std::string> lines;
    addViews(view, lines);
    for (const auto& line : lines) row.shown(line);
  }
}

std::string rowLine(TableViewCell& cell, const std::string& name, const ViewLines& addViews) {
  RowLine row;
  if (cell.isEditing()) row.mark("(-)");
  if (shows(*cell.imageView())) row.picture(cell.imageView()->imageName());
  if (shows(*cell.textLabel())) row.text(cell.textLabel()->text());
  if (const auto& detail = cell.detailTextLabel(); detail && shows(*detail)) row.text(detail->text());
  const auto& content = cell.contentView();
  if (shows(*content)) {
    for (const auto& subview : content->subviews()) {
      if (subview == cell.imageView() || subview == cell.textLabel() || subview == cell.detailTextLabel()) continue;
      addContent(subview, row, addViews);
    }
  }
  if (cell.accessoryType() == TableViewCell::AccessoryType::DisclosureIndicator) row.mark(">");
  if (cell.showsSelection()) row.mark("(selected)");
  // "1." alone; "2.1" already reads as a number.
  return name + (name.find('.') == std::string::npos ? "." : "") + row.line();
}

}  // namespace

std::string rowName(const platform::ui::TableView& table, int section, int row) {
  const auto number = std::to_string(row + 1);
  return table.numberOfSections() > 1 ? std::to_string(section + 1) + "." + number : number;
}

namespace {

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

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
void addRowsInView(platform::ui::TableView& table, std::vector<std::string>& lines, const ViewLines& addViews) {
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
    if (const auto view = table.headerViewForSection(section); view && inView(header, visible)) addViews(view, lines);
    for (const auto& path : shown) {
      if (path.section != section) continue;
      const auto cell = table.cellForRowAtIndexPath(path);
      if (cell && !cell->isHidden()) lines.push_back(rowLine(*cell, rowName(table, section, path.row), addViews));
    }
    if (const auto view = table.footerViewForSection(section); view && inView(footer, visible)) addViews(view, lines);
  }
  if (below > 0) lines.push_back(moreRows(below, "below"));
}

// Every row, the table scrolled down a screenful at a time as a person reads a long list,
// and back to where it was at the end.
void addEveryRow(platform::ui::TableView& table, std::vector<std::string>& lines, const ViewLines& addViews) {
  const double offset = table.contentOffset();
  for (int section = 0; section < table.numberOfSections(); ++section) {
    if (section > 0) lines.push_back("--");
    if (const auto header = table.headerViewForSection(section)) addViews(header, lines);
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
      const IndexPath path{section, row};
      if (!table.cellForRowAtIndexPath(path)) table.scrollToRowAtIndexPath(path, TableView::ScrollPosition::Top, false);
      const auto cell = table.cellForRowAtIndexPath(path);
      if (cell && !cell->isHidden()) lines.push_back(rowLine(*cell, rowName(table, section, row), addViews));
    }
    if (const auto footer = table.footerViewForSection(section)) addViews(footer, lines);
  }
  table.setContentOffset(offset);
}

}  // namespace

void addTable(platform::ui::TableView& table, std::vector<std::string>& lines, const ViewLines& addViews,
              TableExtent extent) {
  const auto start = lines.size();
  if (extent == TableExtent::InView) {
    addRowsInView(table, lines, addViews);
  } else {
    addEveryRow(table, lines, addViews);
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

std::string segmentsText(const platform::ui::SegmentedControl& control) {
  std::string text;
  for (int index = 0; index < control.numberOfSegments(); ++index) {
    auto title = control.titleForSegmentAtIndex(index);
    if (index == control.selectedSegmentIndex()) title = "[" + title + "]";
    text += (index == 0 ? "" : " | ") + title;
  }
  return text;
}

}  // namespace korvix::app
