#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

namespace platform::ui {

class TableViewCell;

// A list of rows in sections, filled by its data source and laid out as its delegate says.
// A reload asks the delegate for every height, so that each row has its frame down the
// table, each section between its header and its footer; but, as on a phone, cells are
// asked for only for the rows whose frames meet the visible bounds (the bounds' size at the
// content offset). Scrolling asks for the rows coming into view and hands back those that
// leave it. Cells handed back (by scrolling, a reload or a deletion) wait under their reuse
// identifier for the data source to take them again, with their subviews.
//
// The data source and the delegate are not kept (weak); a table screen is both for its own
// table. Only index paths of rows on show are ever passed to them.
class TableView : public View {
 public:
  // The platform's numbering: grouped is 1.
  enum class Style { Plain = 0, Grouped = 1 };
  enum class RowAnimation { Fade = 0, Right, Left, Top, Bottom, None, Middle };
  enum class ScrollPosition { None = 0, Top, Middle, Bottom };

  // A row the table was asked to scroll to, as it was asked.
  struct ScrollRequest {
    IndexPath indexPath;
    ScrollPosition position = ScrollPosition::None;
    bool animated = false;
  };

  // A deletion as the table was told it.
  struct RowDeletion {
    std::vector<IndexPath> indexPaths;
    RowAnimation animation = RowAnimation::Fade;
  };

  static constexpr double kDefaultRowHeight = 44;
  // Grouped rows stand in from both sides of the table.
  static constexpr double kGroupedInset = 10;
  // The gap a grouped table leaves above and below each section unless told otherwise.
  static constexpr double kGroupedSectionSpacing = 10;

  explicit TableView(Rect frame = {}, Style style = Style::Plain);

  Style style() const { return style_; }

  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate) { delegate_ = std::move(delegate); }

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) { rowHeight_ = height; }
  // The heights a delegate's defaults give: 0 in a plain table, a small gap in a grouped one.
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }

  // Asks the data source and the delegate for everything anew. The selection goes.
  void reloadData();
  // Whether the table has been filled once.
  bool hasLoadedData() const { return loaded_; }
  // A cell handed back under that identifier, or none: the data source then makes one.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(std::string_view identifier);

  // What the table holds.
  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  // 0 for a section that is not there.
  int numberOfRowsInSection(int section) const;
  bool isValid(const IndexPath& indexPath) const;
  // The rows whose frames meet the visible bounds, in order.
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  // None for a row that is not there or not in view.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
  // Where the row is in the table, in view or not; empty for a row that is not there.
  Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;

  // --- scrolling -----------------------------------------------------------------------
  // The height of everything the table holds, headers and footers included.
  double contentHeight() const;
  // How far the table is scrolled down: 0 at the top, at most the content height less the
  // bounds' height.
  double contentOffset() const { return contentOffset_; }
  // Kept within those limits; the rows in view follow.
  void setContentOffset(double offset);
  // The part of the table on show: the bounds' size at the content offset.
  Rect visibleBounds() const;
  // Scrolls the row to the top, middle or bottom of the visible bounds; none moves as
  // little as shows the whole row (nothing when it is in view).
  void scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated);
  // A new frame (the screen's bars around the table) changes what is in view.
  void setTableFrame(const Rect& frame);
  // The delegate's view, else a label showing the data source's title; none without either.
  std::shared_ptr<View> headerViewForSection(int section) const;
  // The data source's texts as the table last asked for them; none when it gave none.
  std::optional<std::string> titleForHeaderInSection(int section) const;
  std::optional<std::string> titleForFooterInSection(int section) const;
  std::shared_ptr<View> footerViewForSection(int section) const;
  // Where a header or a footer is, views or not; empty for a section that is not there.
  Rect rectForHeaderInSection(int section) const;
  Rect rectForFooterInSection(int section) const;

  // Takes the rows off (invalid paths are left out) and moves the rows below them up. The
  // data source must already answer the new counts; if it does not, the table reloads.
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
  // Every deletion so far, in order.
  const std::vector<RowDeletion>& deletions() const { return deletions_; }

  // A selection stays until it is cleared, another row is selected or the table reloads.
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  // From code: tells neither the delegate nor anyone else.
  void selectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  // Also scrolls the row to `position` unless the position is none; the request is kept
  // for whoever wants to see it.
  void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, ScrollPosition position);
  // The last scroll to a row that was asked for, or none.
  const std::optional<ScrollRequest>& lastScrollRequest() const { return lastScroll_; }

  // Whether a person's tap selects a row; true to begin with.
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

  bool isEditing() const { return editing_; }
  // Passes edit mode to the rows that can be edited, which lay out again.
  void setEditing(bool editing, bool animated);

  // --- a person's touches --------------------------------------------------------------
  // A tap on a row: the delegate may choose another row or block it (willSelect), then the
  // row is selected and the delegate told (didSelect). Rows are not selected in edit mode,
  // nor when the table does not allow selection.
  // Answers whether a row was selected.
  bool tapRow(const IndexPath& indexPath);
  // Whether the data source lets a person delete the row.
  bool canEditRow(const IndexPath& indexPath);
  // A person's delete (a swipe's Delete button, or edit mode's): commits the delete style
  // on the row when it exists and can be edited. Answers whether it could.
  bool tapDeleteButton(const IndexPath& indexPath);

 private:
  struct Section {
    double headerHeight = 0;
    double footerHeight = 0;
    std::shared_ptr<View> header;
    std::shared_ptr<View> footer;
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
    Rect headerRect;
    Rect footerRect;
    std::vector<double> rowHeights;
    // Where each row starts, from the top of the table.
    std::vector<double> rowTops;
  };

  void handBack(const std::shared_ptr<TableViewCell>& cell);
  // Sets every frame from the top down and lets the rows in view lay out.
  void layoutRows();
  // Asks for the cells of the rows coming into view and hands back those that left it.
  void showVisibleRows();
  // Places a cell of a row in view and lets it lay out.
  void placeCell(TableViewCell& cell, const IndexPath& indexPath);
  // The rows whose frames meet the band from `top` to `bottom`.
  std::vector<IndexPath> rowsMeeting(double top, double bottom) const;
  void setCellEditing(TableViewCell& cell, const IndexPath& indexPath, bool animated);
  const Section* section(int index) const;

  Style style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = kDefaultRowHeight;
  double sectionHeaderHeight_;
  double sectionFooterHeight_;

  bool loaded_ = false;
  bool editing_ = false;
  bool allowsSelection_ = true;
  std::optional<IndexPath> selected_;
  std::optional<ScrollRequest> lastScroll_;
  std::vector<Section> sections_;
  double contentOffset_ = 0;
  // The cells of the rows in view.
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>, std::less<>> reusable_;
  std::vector<RowDeletion> deletions_;
};

}  // namespace platform::ui
