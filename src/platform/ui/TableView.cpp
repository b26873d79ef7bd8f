/*
 * Stacks sections of rows in one vertical column and keeps a cell only for each row that meets the
 * visible band. reloadData asks the data source for counts and the delegate for heights, then for
 * titles and header and footer views. layoutRows turns those heights into y positions, and
 * showVisibleRows hands the cells of rows that left the band back to a pool keyed by reuse
 * identifier, then asks the data source for the rows that came in. Selection, editing and deletion
 * work by IndexPath, and a deletion renumbers the shown cells and the selection before laying out
 * again.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
namespace {

// The label a section's title shows in when the delegate gives no view of its own.
std::shared_ptr<View> titleView(const std::optional<std::string>& title, TableView::Style style) {
  // With no title the section gets no view, though its header or footer height still counts in the
  // layout.
  if (!title) return nullptr;
  auto label = std::make_shared<Label>();
  label->setText(*title);
  label->setNumberOfLines(0);
  label->setBackgroundColor(graphics::Color::white(0, 0));
  if (style == TableView::Style::Grouped) label->setTextColor(graphics::Color{0.3, 0.34, 0.42, 1});
  return label;
}

}  // namespace

// These defaults fall back to the table's own values, so a delegate that overrides only some of
// the heights still gets the table-wide ones for the rest.
double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath& /*indexPath*/) {
  return tableView.rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView& tableView, int /*section*/) {
  return tableView.sectionHeaderHeight();
}

double TableViewDelegate::heightForFooterInSection(TableView& tableView, int /*section*/) {
  return tableView.sectionFooterHeight();
}

// In a grouped table each section starts with kGroupedSectionSpacing above and below it; in a
// plain table it starts with none.
TableView::TableView(Rect frame, Style style)
    : View(frame, "tableView"),
      style_(style),
      sectionHeaderHeight_(style == Style::Grouped ? kGroupedSectionSpacing : 0),
      sectionFooterHeight_(style == Style::Grouped ? kGroupedSectionSpacing : 0) {}

// The cell is deselected so it carries no highlight into the row that reuses it. A cell with an
// empty identifier is dropped rather than pooled, so dequeue never hands it out.
void TableView::handBack(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  cell->setSelected(false);
  if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadData() {
  // Every shown cell goes back to the pool before any new cell is asked for, so the data source
  // can dequeue them again.
  for (const auto& [path, cell] : visibleCells_) handBack(cell);
  visibleCells_.clear();
  for (auto& section : sections_) {
    if (section.header) section.header->removeFromSuperview();
    if (section.footer) section.footer->removeFromSuperview();
  }
  sections_.clear();
  // The selection is cleared because the same path may now stand for different data.
  selected_.reset();
  loaded_ = true;

  const auto source = dataSource();
  const auto delegate = this->delegate();
  // Without a data source sections_ stays empty, so the loops below, which call `source`
  // unchecked, run zero times. Negative counts are taken as zero.
  if (source) sections_.resize(static_cast<std::size_t>(std::max(0, source->numberOfSectionsInTableView(*this))));
  // Heights first, then the views, as the platform asks.
  for (int s = 0; s < numberOfSections(); ++s) {
    auto& section = sections_[static_cast<std::size_t>(s)];
    const int rows = std::max(0, source->numberOfRowsInSection(*this, s));
    // Without a delegate every section takes the table-wide heights.
    section.headerHeight = delegate ? delegate->heightForHeaderInSection(*this, s) : sectionHeaderHeight_;
    section.footerHeight = delegate ? delegate->heightForFooterInSection(*this, s) : sectionFooterHeight_;
    section.rowHeights.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      // The length of rowHeights is the section's row count; numberOfRowsInSection and isValid
      // read it from here.
      section.rowHeights.push_back(delegate ? delegate->heightForRowAtIndexPath(*this, IndexPath{s, r}) : rowHeight_);
    }
  }
  for (int s = 0; s < numberOfSections(); ++s) {
    auto& section = sections_[static_cast<std::size_t>(s)];
    section.headerTitle = source->titleForHeaderInSection(*this, s);
    section.footerTitle = source->titleForFooterInSection(*this, s);
    if (delegate) {
      section.header = delegate->viewForHeaderInSection(*this, s);
      section.footer = delegate->viewForFooterInSection(*this, s);
    }
    // The delegate's view wins, then a label made from the title, then no view at all.
    if (!section.header) section.header = titleView(section.headerTitle, style_);
    if (!section.footer) section.footer = titleView(section.footerTitle, style_);
    if (section.header) addSubview(section.header);
    if (section.footer) addSubview(section.footer);
  }
  layoutRows();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(std::string_view identifier) {
  const auto found = reusable_.find(identifier);
  if (found == reusable_.end() || found->second.empty()) return nullptr;
  // Oldest first, so that a plain reload gives each row the cell it had.
  auto cell = found->second.front();
  found->second.erase(found->second.begin());
  return cell;
}

const TableView::Section* TableView::section(int index) const {
  // An out-of-range section gives null, so the accessors below answer empty values instead of
  // indexing past the end.
  if (index < 0 || index >= numberOfSections()) return nullptr;
  return &sections_[static_cast<std::size_t>(index)];
}

int TableView::numberOfRowsInSection(int index) const {
  const auto* found = section(index);
  return found ? static_cast<int>(found->rowHeights.size()) : 0;
}

bool TableView::isValid(const IndexPath& indexPath) const {
  // A negative or unknown section has zero rows, so any path in it is invalid.
  return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  paths.reserve(visibleCells_.size());
  for (const auto& [path, cell] : visibleCells_) paths.push_back(path);
  return paths;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
  const auto found = visibleCells_.find(indexPath);
  return found == visibleCells_.end() ? nullptr : found->second;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
  if (!isValid(indexPath)) return Rect{};
  // rowTops is filled by layoutRows, so this rect reflects the heights as they were at the last
  // layout.
  const auto& found = sections_[static_cast<std::size_t>(indexPath.section)];
  const auto row = static_cast<std::size_t>(indexPath.row);
  // For a grouped table 320 wide with inset i, the row is 320 − 2i wide starting at x = i. A
  // negative height is shown as 0.
  const double inset = style_ == Style::Grouped ? kGroupedInset : 0;
  return Rect{{inset, found.rowTops[row]},
              {std::max(0.0, bounds().size.width - 2 * inset), std::max(0.0, found.rowHeights[row])}};
}

double TableView::contentHeight() const {
  if (sections_.empty()) return 0;
  // layoutRows stacks everything in order, so the content ends at the last footer's bottom. One
  // section with a header of 10, two rows of 44 and a footer of 10 gives 108.
  const auto& last = sections_.back().footerRect;
  return last.origin.y + last.size.height;
}

Rect TableView::visibleBounds() const { return Rect{{0, contentOffset_}, bounds().size}; }

void TableView::setContentOffset(double offset) {
  // With content 600 high in a view 480 high the limit is 120, so 200 becomes 120 and −5 becomes
  // 0. Content shorter than the view gives a limit of 0.
  const double limit = std::max(0.0, contentHeight() - bounds().size.height);
  const double kept = std::clamp(offset, 0.0, limit);
  // An offset that comes out unchanged skips the refresh of the visible rows.
  if (kept == contentOffset_) return;
  contentOffset_ = kept;
  showVisibleRows();
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool /*animated*/) {
  if (!isValid(indexPath)) return;
  const Rect row = rectForRowAtIndexPath(indexPath);
  const double height = bounds().size.height;
  const double top = row.origin.y;
  const double bottom = top + row.size.height;
  // Every case goes through setContentOffset, so rows near either end stop short of the asked
  // position. For Middle with a view 480 high and a row of 44 at y 1000, the offset is 1000 − 218
  // = 782.
  switch (position) {
    case ScrollPosition::Top:
      setContentOffset(top);
      break;
    case ScrollPosition::Middle:
      setContentOffset(top - (height - row.size.height) / 2);
      break;
    case ScrollPosition::Bottom:
      setContentOffset(bottom - height);
      break;
    case ScrollPosition::None:
      // None scrolls only when the row is partly out of view, and only as far as needed to bring
      // its top or bottom edge in.
      if (top < contentOffset_) {
        setContentOffset(top);
      } else if (bottom > contentOffset_ + height) {
        setContentOffset(bottom - height);
      }
      break;
  }
}

void TableView::setTableFrame(const Rect& frame) {
  // setFrame alone does not re-place the rows, and both the row widths and the visible band depend
  // on the bounds.
  setFrame(frame);
  layoutRows();
}

std::vector<IndexPath> TableView::rowsMeeting(double top, double bottom) const {
  std::vector<IndexPath> paths;
  for (int s = 0; s < numberOfSections(); ++s) {
    const auto& found = sections_[static_cast<std::size_t>(s)];
    // A section without rows contributes nothing, even if its header or footer is in view.
    if (found.rowTops.empty()) continue;
    // The first row that ends below `top`: the tops rise, so do the ends.
    auto row = static_cast<std::size_t>(
        std::upper_bound(found.rowTops.begin(), found.rowTops.end(), top) - found.rowTops.begin());
    // upper_bound finds the first row that starts below `top`; the row before it starts at or
    // above `top` and may still reach into the band. With tops 0, 44, 88 and a band starting at
    // 50, it lands on index 2 and steps back to 1.
    if (row > 0) --row;
    // Stops at the first row that starts at or below the band's bottom.
    for (; row < found.rowTops.size() && found.rowTops[row] < bottom; ++row) {
      const double rowTop = found.rowTops[row];
      const double rowBottom = rowTop + std::max(0.0, found.rowHeights[row]);
      // A row without height shows where it stands.
      if (rowBottom > top || (rowBottom == rowTop && rowTop >= top)) paths.push_back(IndexPath{s, static_cast<int>(row)});
    }
  }
  // Paths come out by section, then by row, and the binary_search in showVisibleRows relies on
  // that order.
  return paths;
}

void TableView::placeCell(TableViewCell& cell, const IndexPath& indexPath) {
  cell.setFrame(rectForRowAtIndexPath(indexPath));
  // Calls layoutSubviews directly so the cell's content fits its new frame at once.
  cell.layoutSubviews();
}

void TableView::showVisibleRows() {
  const auto wanted = rowsMeeting(contentOffset_, contentOffset_ + bounds().size.height);
  // Hand back first, so that the rows coming into view reuse the cells of those that left.
  for (auto shown = visibleCells_.begin(); shown != visibleCells_.end();) {
    if (std::binary_search(wanted.begin(), wanted.end(), shown->first)) {
      ++shown;
    } else {
      handBack(shown->second);
      shown = visibleCells_.erase(shown);
    }
  }
  const auto source = dataSource();
  for (const auto& path : wanted) {
    if (const auto shown = visibleCells_.find(path); shown != visibleCells_.end()) {
      // A cell that is already shown is only moved, since rows above it may have changed height.
      placeCell(*shown->second, path);
      continue;
    }
    std::shared_ptr<TableViewCell> cell = source ? source->cellForRowAtIndexPath(*this, path) : nullptr;
    if (!cell) {
      foundation::Log::write("TableView: the data source gave no cell for section " + std::to_string(path.section) +
                             " row " + std::to_string(path.row) + "; the row stays empty");
      cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, std::string());
    }
    addSubview(cell);
    visibleCells_[path] = cell;
    // A new cell takes the table's editing state without animation.
    setCellEditing(*cell, path, false);
    // Puts the highlight back on a selected row scrolled back into view, since handBack cleared
    // it.
    if (selected_ == path) cell->setSelected(true);
    placeCell(*cell, path);
  }
}

std::shared_ptr<View> TableView::headerViewForSection(int index) const {
  const auto* found = section(index);
  return found ? found->header : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(int index) const {
  const auto* found = section(index);
  return found ? found->footer : nullptr;
}

std::optional<std::string> TableView::titleForHeaderInSection(int index) const {
  const auto* found = section(index);
  return found ? found->headerTitle : std::nullopt;
}

std::optional<std::string> TableView::titleForFooterInSection(int index) const {
  const auto* found = section(index);
  return found ? found->footerTitle : std::nullopt;
}

Rect TableView::rectForHeaderInSection(int index) const {
  const auto* found = section(index);
  return found ? found->headerRect : Rect{};
}

Rect TableView::rectForFooterInSection(int index) const {
  const auto* found = section(index);
  return found ? found->footerRect : Rect{};
}

void TableView::layoutRows() {
  const double width = bounds().size.width;
  double y = 0;
  for (auto& section : sections_) {
    // y is the running top of the layout, and negative heights count as 0. A header of 22, rows of
    // 44 and 44 and a footer of 0 give row tops of 22 and 66, a footer at 110, and the next
    // section starting at 110.
    section.headerRect = Rect{{0, y}, {width, std::max(0.0, section.headerHeight)}};
    if (section.header) section.header->setFrame(section.headerRect);
    y += section.headerRect.size.height;
    section.rowTops.resize(section.rowHeights.size());
    for (std::size_t r = 0; r < section.rowHeights.size(); ++r) {
      section.rowTops[r] = y;
      y += std::max(0.0, section.rowHeights[r]);
    }
    section.footerRect = Rect{{0, y}, {width, std::max(0.0, section.footerHeight)}};
    if (section.footer) section.footer->setFrame(section.footerRect);
    y += section.footerRect.size.height;
  }
  // The offset is clamped again because the content may have shrunk, for example after a deletion.
  contentOffset_ = std::clamp(contentOffset_, 0.0, std::max(0.0, y - bounds().size.height));
  showVisibleRows();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation animation) {
  std::vector<IndexPath> paths;
  for (const auto& path : indexPaths) {
    // Invalid paths are dropped, then the rest are sorted and deduplicated, so each row is removed
    // once and the loop below can go from the highest path down.
    if (isValid(path)) paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  // The request is recorded with its filtered paths even when none are left.
  deletions_.push_back({paths, animation});

  // From the bottom up, so that the paths still point at their rows.
  for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
    auto& section = sections_[static_cast<std::size_t>(path->section)];
    const auto row = static_cast<std::size_t>(path->row);
    if (const auto shown = visibleCells_.find(*path); shown != visibleCells_.end()) {
      handBack(shown->second);
      visibleCells_.erase(shown);
    }
    section.rowHeights.erase(section.rowHeights.begin() + static_cast<std::ptrdiff_t>(row));
  }
  // The rows in view below a deleted row move up with it.
  const auto movedUp = [&paths](const IndexPath& path) {
    const auto above = std::count_if(paths.begin(), paths.end(), [&path](const IndexPath& deleted) {
      return deleted.section == path.section && deleted.row < path.row;
    });
    return IndexPath{path.section, path.row - static_cast<int>(above)};
  };
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  // The deleted rows' cells have already left visibleCells_, so the renumbered keys cannot
  // collide.
  for (auto& [path, cell] : visibleCells_) moved.emplace(movedUp(path), std::move(cell));
  visibleCells_ = std::move(moved);
  if (selected_) {
    if (std::binary_search(paths.begin(), paths.end(), *selected_)) {
      selected_.reset();
    } else {
      selected_ = movedUp(*selected_);
    }
  }

  // The platform refuses a deletion the data source does not agree with; here the table
  // shows what the data source says instead.
  if (const auto source = dataSource()) {
    // Compares the data source's counts with the table's counts after removal, so the data source
    // must have removed its items before this call.
    bool agrees = source->numberOfSectionsInTableView(*this) == numberOfSections();
    for (int s = 0; agrees && s < numberOfSections(); ++s) {
      agrees = source->numberOfRowsInSection(*this, s) == numberOfRowsInSection(s);
    }
    if (!agrees) {
      foundation::Log::write("TableView: the data source's rows do not match the deletion; reloading");
      reloadData();
      return;
    }
  }
  // Recomputes the row tops, clamps the offset again and fills in the rows that are now in view.
  layoutRows();
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool /*animated*/) {
  if (!isValid(indexPath)) return;
  // Only one row is selected at a time, so the previous row's cell loses its highlight.
  if (selected_ && *selected_ != indexPath) {
    if (const auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false);
  }
  selected_ = indexPath;
  // A row that is off screen is recorded only in selected_, and showVisibleRows highlights it when
  // it appears.
  if (const auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true);
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, ScrollPosition position) {
  if (!isValid(indexPath)) return;
  selectRowAtIndexPath(indexPath, animated);
  if (position == ScrollPosition::None) return;
  // The request is recorded only when it actually scrolls.
  lastScroll_ = ScrollRequest{indexPath, position, animated};
  scrollToRowAtIndexPath(indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool /*animated*/) {
  // Deselecting a row other than the selected one does nothing.
  if (selected_ != indexPath) return;
  selected_.reset();
  if (const auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
}

void TableView::setCellEditing(TableViewCell& cell, const IndexPath& indexPath, bool animated) {
  // A cell edits only when the table is editing and the data source allows that row.
  cell.setEditing(editing_ && canEditRow(indexPath), animated);
}

void TableView::setEditing(bool editing, bool animated) {
  editing_ = editing;
  for (const auto& [path, cell] : visibleCells_) setCellEditing(*cell, path, animated);
}

bool TableView::tapRow(const IndexPath& indexPath) {
  // Taps are ignored while the table is editing or when selection is turned off.
  if (!isValid(indexPath) || editing_ || !allowsSelection_) return false;
  // The delegate may go while it is asked; keep it for the whole tap.
  const auto delegate = this->delegate();
  std::optional<IndexPath> chosen = indexPath;
  // The delegate may redirect the tap to another row, which is checked again, or answer nullopt to
  // cancel it.
  if (delegate) chosen = delegate->willSelectRowAtIndexPath(*this, indexPath);
  if (!chosen || !isValid(*chosen)) return false;
  selectRowAtIndexPath(*chosen, false);
  // The delegate is told about the chosen row, which may differ from the tapped one.
  if (delegate) delegate->didSelectRowAtIndexPath(*this, *chosen);
  return true;
}

bool TableView::canEditRow(const IndexPath& indexPath) {
  if (!isValid(indexPath)) return false;
  const auto source = dataSource();
  return source && source->canEditRowAtIndexPath(*this, indexPath);
}

bool TableView::tapDeleteButton(const IndexPath& indexPath) {
  // canEditRow answers true only when a data source is present. This method removes no rows itself
  // and leaves that to the data source's commit.
  if (!canEditRow(indexPath)) return false;
  const auto source = dataSource();
  source->commitEditingStyle(*this, TableViewDataSource::EditingStyle::Delete, indexPath);
  return true;
}

}  // namespace platform::ui
