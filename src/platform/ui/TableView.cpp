#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
namespace {

// The label a section's title shows in when the delegate gives no view of its own.
std::shared_ptr<View> titleView(const std::optional<std::string>& title, TableView::Style style) {
  if (!title) return nullptr;
  auto label = std::make_shared<Label>();
  label->setText(*title);
  label->setNumberOfLines(0);
  label->setBackgroundColor(graphics::Color::white(0, 0));
  if (style == TableView::Style::Grouped) label->setTextColor(graphics::Color{0.3, 0.34, 0.42, 1});
  return label;
}

}  // namespace

double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath& /*indexPath*/) {
  return tableView.rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView& tableView, int /*section*/) {
  return tableView.sectionHeaderHeight();
}

double TableViewDelegate::heightForFooterInSection(TableView& tableView, int /*section*/) {
  return tableView.sectionFooterHeight();
}

TableView::TableView(Rect frame, Style style)
    : View(frame, "tableView"),
      style_(style),
      sectionHeaderHeight_(style == Style::Grouped ? kGroupedSectionSpacing : 0),
      sectionFooterHeight_(style == Style::Grouped ? kGroupedSectionSpacing : 0) {}

void TableView::handBack(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  cell->setSelected(false);
  if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadData() {
  for (auto& section : sections_) {
    for (const auto& cell : section.cells) handBack(cell);
    if (section.header) section.header->removeFromSuperview();
    if (section.footer) section.footer->removeFromSuperview();
  }
  sections_.clear();
  selected_.reset();
  loaded_ = true;

  const auto source = dataSource();
  const auto delegate = this->delegate();
  if (source) sections_.resize(static_cast<std::size_t>(std::max(0, source->numberOfSectionsInTableView(*this))));
  // Heights first, then the views, as the platform asks.
  for (int s = 0; s < numberOfSections(); ++s) {
    auto& section = sections_[static_cast<std::size_t>(s)];
    const int rows = std::max(0, source->numberOfRowsInSection(*this, s));
    section.headerHeight = delegate ? delegate->heightForHeaderInSection(*this, s) : sectionHeaderHeight_;
    section.footerHeight = delegate ? delegate->heightForFooterInSection(*this, s) : sectionFooterHeight_;
    for (int r = 0; r < rows; ++r) {
      section.rowHeights.push_back(delegate ? delegate->heightForRowAtIndexPath(*this, IndexPath{s, r}) : rowHeight_);
    }
  }
  for (int s = 0; s < numberOfSections(); ++s) {
    auto& section = sections_[static_cast<std::size_t>(s)];
    for (int r = 0; r < static_cast<int>(section.rowHeights.size()); ++r) {
      auto cell = source->cellForRowAtIndexPath(*this, IndexPath{s, r});
      if (!cell) {
        foundation::Log::write("TableView: the data source gave no cell for section " + std::to_string(s) + " row " +
                               std::to_string(r) + "; the row stays empty");
        cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, std::string());
      }
      addSubview(cell);
      section.cells.push_back(std::move(cell));
    }
    section.headerTitle = source->titleForHeaderInSection(*this, s);
    section.footerTitle = source->titleForFooterInSection(*this, s);
    if (delegate) {
      section.header = delegate->viewForHeaderInSection(*this, s);
      section.footer = delegate->viewForFooterInSection(*this, s);
    }
    if (!section.header) section.header = titleView(section.headerTitle, style_);
    if (!section.footer) section.footer = titleView(section.footerTitle, style_);
    if (section.header) addSubview(section.header);
    if (section.footer) addSubview(section.footer);
  }
  for (int s = 0; s < numberOfSections(); ++s) {
    const auto& cells = sections_[static_cast<std::size_t>(s)].cells;
    for (int r = 0; r < static_cast<int>(cells.size()); ++r) setCellEditing(*cells[r], IndexPath{s, r}, false);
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
  if (index < 0 || index >= numberOfSections()) return nullptr;
  return &sections_[static_cast<std::size_t>(index)];
}

int TableView::numberOfRowsInSection(int index) const {
  const auto* found = section(index);
  return found ? static_cast<int>(found->cells.size()) : 0;
}

bool TableView::isValid(const IndexPath& indexPath) const {
  return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int r = 0; r < numberOfRowsInSection(s); ++r) paths.push_back(IndexPath{s, r});
  }
  return paths;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
  if (!isValid(indexPath)) return nullptr;
  return sections_[static_cast<std::size_t>(indexPath.section)].cells[static_cast<std::size_t>(indexPath.row)];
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
  const double inset = style_ == Style::Grouped ? kGroupedInset : 0;
  const double rowWidth = std::max(0.0, width - 2 * inset);
  double y = 0;
  for (auto& section : sections_) {
    section.headerRect = Rect{{0, y}, {width, std::max(0.0, section.headerHeight)}};
    if (section.header) section.header->setFrame(section.headerRect);
    y += section.headerRect.size.height;
    for (std::size_t r = 0; r < section.cells.size(); ++r) {
      const double height = std::max(0.0, section.rowHeights[r]);
      section.cells[r]->setFrame(Rect{{inset, y}, {rowWidth, height}});
      section.cells[r]->layoutSubviews();
      y += height;
    }
    section.footerRect = Rect{{0, y}, {width, std::max(0.0, section.footerHeight)}};
    if (section.footer) section.footer->setFrame(section.footerRect);
    y += section.footerRect.size.height;
  }
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation animation) {
  std::vector<IndexPath> paths;
  for (const auto& path : indexPaths) {
    if (isValid(path)) paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  deletions_.push_back({paths, animation});

  // From the bottom up, so that the paths still point at their rows.
  for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
    auto& section = sections_[static_cast<std::size_t>(path->section)];
    const auto row = static_cast<std::size_t>(path->row);
    handBack(section.cells[row]);
    section.cells.erase(section.cells.begin() + static_cast<std::ptrdiff_t>(row));
    section.rowHeights.erase(section.rowHeights.begin() + static_cast<std::ptrdiff_t>(row));
  }
  if (selected_) {
    if (std::binary_search(paths.begin(), paths.end(), *selected_)) {
      selected_.reset();
    } else {
      const auto above = std::count_if(paths.begin(), paths.end(), [this](const IndexPath& path) {
        return path.section == selected_->section && path.row < selected_->row;
      });
      selected_->row -= static_cast<int>(above);
    }
  }

  // The platform refuses a deletion the data source does not agree with; here the table
  // shows what the data source says instead.
  if (const auto source = dataSource()) {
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
  layoutRows();
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool /*animated*/) {
  if (!isValid(indexPath)) return;
  if (selected_ && *selected_ != indexPath) {
    if (const auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false);
  }
  selected_ = indexPath;
  cellForRowAtIndexPath(indexPath)->setSelected(true);
}

void TableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, ScrollPosition position) {
  if (!isValid(indexPath)) return;
  selectRowAtIndexPath(indexPath, animated);
  if (position != ScrollPosition::None) lastScroll_ = ScrollRequest{indexPath, position, animated};
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool /*animated*/) {
  if (selected_ != indexPath) return;
  selected_.reset();
  if (const auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
}

void TableView::setCellEditing(TableViewCell& cell, const IndexPath& indexPath, bool animated) {
  cell.setEditing(editing_ && canEditRow(indexPath), animated);
}

void TableView::setEditing(bool editing, bool animated) {
  editing_ = editing;
  for (const auto& path : indexPathsForVisibleRows()) setCellEditing(*cellForRowAtIndexPath(path), path, animated);
}

bool TableView::tapRow(const IndexPath& indexPath) {
  if (!isValid(indexPath) || editing_ || !allowsSelection_) return false;
  // The delegate may go while it is asked; keep it for the whole tap.
  const auto delegate = this->delegate();
  std::optional<IndexPath> chosen = indexPath;
  if (delegate) chosen = delegate->willSelectRowAtIndexPath(*this, indexPath);
  if (!chosen || !isValid(*chosen)) return false;
  selectRowAtIndexPath(*chosen, false);
  if (delegate) delegate->didSelectRowAtIndexPath(*this, *chosen);
  return true;
}

bool TableView::canEditRow(const IndexPath& indexPath) {
  if (!isValid(indexPath)) return false;
  const auto source = dataSource();
  return source && source->canEditRowAtIndexPath(*this, indexPath);
}

bool TableView::tapDeleteButton(const IndexPath& indexPath) {
  if (!canEditRow(indexPath)) return false;
  const auto source = dataSource();
  source->commitEditingStyle(*this, TableViewDataSource::EditingStyle::Delete, indexPath);
  return true;
}

}  // namespace platform::ui
