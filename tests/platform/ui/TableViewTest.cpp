/*
 * Checks TableView against a data source and delegate: reloading, laying rows down the table,
 * reusing cells by identifier, selection, deletion, edit mode, grouped insets and footers,
 * scrolling a long list, and the TableViewController screen. Texts serves rows from a list of
 * sections and records each row question. TableViewTest's TearDown fails any test in which the
 * table asked about a row that does not exist. shown() reads the visible rows back through their
 * tagged labels, and cell() fetches the cell the table holds for a row. CountingCell lets tests
 * see when, and in which edit mode, a row was laid out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;

// A row that counts its layouts and remembers the edit mode it was laid out in.
class CountingCell : public TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  // Counts after the base layout, so the labels are already sized. laidOutEditing is the edit mode
  // at that moment.
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    ++layouts;
    laidOutEditing = isEditing();
  }
  int layouts = 0;
  bool laidOutEditing = false;
};

// A list of texts in sections. Rows of kind "note" get a label with tag 23 when made, the
// others a label with tag 24; filling finds them again by tag. Every question about a row
// that is not there is written down, as the table must never ask one.
class Texts : public TableViewDataSource, public TableViewDelegate {
 public:
  // One section of three rows to start with. Tests replace it to change what the table ought to
  // show.
  std::vector<std::vector<std::string>> sections{{"a", "b", "c"}};
  // The name of every row question, in the order asked.
  std::vector<std::string> asked;
  // Questions about a section or row that does not exist. TearDown requires this to be empty.
  std::vector<std::string> invalid;
  // Cells created because the reuse queue had none with the needed identifier.
  int made = 0;
  // willSelect refuses every row in this section.
  std::optional<int> blockedSection;
  std::vector<IndexPath> selected;
  std::vector<IndexPath> committed;
  // The row index, in any section, that cannot be edited.
  std::optional<int> readOnlyRow;
  std::shared_ptr<View> footer;

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
  int numberOfRowsInSection(TableView&, int section) override {
    // An out-of-range section is written down and answered with zero rows.
    if (section < 0 || section >= static_cast<int>(sections.size())) {
      invalid.push_back("rows " + std::to_string(section));
      return 0;
    }
    return static_cast<int>(sections[static_cast<std::size_t>(section)].size());
  }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    check(path, "cell");
    const auto& text = sections[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
    // The prefix picks the kind. "note..." rows use identifier Note and tag 24's partner tag 23,
    // all others use Plain and tag 24, so a queued cell is handed back only to rows of its own
    // kind.
    const bool note = text.starts_with("note");
    const std::string identifier = note ? "Note" : "Plain";
    const int tag = note ? 23 : 24;
    // The cast assumes that every queued cell was made here as a CountingCell.
    auto cell = std::static_pointer_cast<CountingCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
      ++made;
      // Made 320 by 88 with a flexible label. When the table sets the row to 44 high, the label's
      // 76 shrinks by the same 44 to 32, giving a label frame of 6,6 by 308,32.
      cell = std::make_shared<CountingCell>(Rect{{0, 0}, {320, 88}}, identifier);
      auto label = std::make_shared<Label>(Rect{{6, 6}, {308, 76}});
      label->setTag(tag);
      label->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
      cell->contentView()->addSubview(label);
    }
    // Filled on every call, made or reused, so a reused row shows the new text.
    std::static_pointer_cast<Label>(cell->viewWithTag(tag))->setText(text);
    return cell;
  }
  bool canEditRowAtIndexPath(TableView&, const IndexPath& path) override {
    check(path, "canEdit");
    // The optional compares with the int, so when readOnlyRow is empty every row is editable.
    return path.row != readOnlyRow;
  }
  void commitEditingStyle(TableView&, EditingStyle style, const IndexPath& path) override {
    check(path, "commit");
    // Only deletions are recorded.
    if (style == EditingStyle::Delete) committed.push_back(path);
  }
  double heightForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    check(path, "height");
    // Rows in section 1 are 60 high. Others take the delegate's default, which the layouts below
    // expect to be 44.
    return path.section == 1 ? 60 : TableViewDelegate::heightForRowAtIndexPath(table, path);
  }
  double heightForFooterInSection(TableView& table, int section) override {
    // Section 1's footer is 110 high. Other sections use the default.
    return section == 1 ? 110 : TableViewDelegate::heightForFooterInSection(table, section);
  }
  std::shared_ptr<View> viewForFooterInSection(TableView&, int section) override {
    return section == 1 ? footer : nullptr;
  }
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
    check(path, "willSelect");
    // Answering nullopt refuses the selection.
    if (blockedSection == path.section) return std::nullopt;
    return path;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
    check(path, "didSelect");
    selected.push_back(path);
  }

 private:
  // Records the question, and also records it as invalid if the path lies outside the sections at
  // the time of the call.
  void check(const IndexPath& path, const char* what) {
    asked.push_back(what);
    if (path.section < 0 || path.section >= static_cast<int>(sections.size()) || path.row < 0 ||
        path.row >= static_cast<int>(sections[static_cast<std::size_t>(path.section)].size())) {
      invalid.push_back(std::string(what) + " " + std::to_string(path.section) + "." + std::to_string(path.row));
    }
  }
};

class TableViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A plain table 320 by 460. The grouped test makes its own.
    table = std::make_shared<TableView>(Rect{{0, 0}, {320, 460}}, TableView::Style::Plain);
    table->setDataSource(texts);
    table->setDelegate(texts);
  }
  // Runs after every test: the table must not have asked about a missing row.
  void TearDown() override { EXPECT_EQ(texts->invalid, std::vector<std::string>{}); }

  // Reads each visible row's text from its tag 23 label, or else its tag 24 label, and gives "?"
  // when there is neither.
  std::vector<std::string> shown() const {
    std::vector<std::string> rows;
    for (const auto& path : table->indexPathsForVisibleRows()) {
      const auto cell = table->cellForRowAtIndexPath(path);
      auto label = std::dynamic_pointer_cast<Label>(cell->viewWithTag(23));
      if (!label) label = std::dynamic_pointer_cast<Label>(cell->viewWithTag(24));
      rows.push_back(label ? label->text() : "?");
    }
    return rows;
  }
  // Null when the table holds no cell for the row, because it is out of range or out of view.
  std::shared_ptr<CountingCell> cell(int section, int row) const {
    return std::static_pointer_cast<CountingCell>(table->cellForRowAtIndexPath(IndexPath{section, row}));
  }

  std::shared_ptr<Texts> texts = std::make_shared<Texts>();
  std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, AReloadAsksForEveryRowAndLaysThemOutDownTheTable) {
  table->reloadData();
  EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(table->numberOfSections(), 1);
  for (int row = 0; row < 3; ++row) {
    // Row n starts at y = 44 n, so rows 0 to 2 start at 0, 44 and 88.
    EXPECT_EQ(cell(0, row)->frame(), (Rect{{0, 44.0 * row}, {320, TableView::kDefaultRowHeight}})) << row;
    EXPECT_EQ(cell(0, row)->superview(), table);
    EXPECT_GE(cell(0, row)->layouts, 1);
  }
  // A made row keeps its label, resized with the row the table gave it.
  EXPECT_EQ(cell(0, 0)->viewWithTag(24)->frame(), (Rect{{6, 6}, {308, 32}}));
  // There is no cell past the last row or in a section that does not exist.
  EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath{0, 3}));
  EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath{1, 0}));
}

TEST_F(TableViewTest, AReusedRowKeepsItsSubviewsAndEachKindGetsItsOwnRowsBack) {
  texts->sections = {{"note 1", "plain 1", "note 2"}};
  table->reloadData();
  // Nothing was queued for reuse, so all three rows were made.
  ASSERT_EQ(texts->made, 3);
  const auto firstNote = cell(0, 0);
  const auto label = firstNote->viewWithTag(23);

  texts->sections = {{"plain 2", "note 3", "note 4"}};
  table->reloadData();
  EXPECT_EQ(texts->made, 3) << "every row came from the reuse queue";
  EXPECT_EQ(shown(), (std::vector<std::string>{"plain 2", "note 3", "note 4"}));
  // The first note cell goes to the first note row of the new list, which is row 1.
  EXPECT_EQ(cell(0, 1), firstNote);
  EXPECT_EQ(cell(0, 1)->viewWithTag(23), label);
  EXPECT_FALSE(cell(0, 0)->viewWithTag(23)) << "a plain row never turns into a note row";
  // A reused row gets no extra subviews. Each row's content view holds only its one label.
  EXPECT_EQ(cell(0, 0)->contentView()->subviews().size(), firstNote->contentView()->subviews().size());

  // More rows of a kind than were handed back: the rest are made.
  texts->sections = {{"note 5", "note 6", "note 7"}};
  table->reloadData();
  // Three notes but only two note cells from the last reload, so one more is made and the count
  // goes from 3 to 4.
  EXPECT_EQ(texts->made, 4);
}

TEST_F(TableViewTest, WillSelectAnsweringNoneBlocksTheSelectionAndASelectionStaysUntilCleared) {
  texts->sections = {{"title", "body"}, {"action 1", "action 2"}};
  // willSelect refuses every row in section 0.
  texts->blockedSection = 0;
  table->reloadData();

  EXPECT_FALSE(table->tapRow(IndexPath{0, 1}));
  EXPECT_FALSE(table->indexPathForSelectedRow());
  // A refused tap leaves no selection and does not call didSelect.
  EXPECT_TRUE(texts->selected.empty());

  EXPECT_TRUE(table->tapRow(IndexPath{1, 0}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 0}));
  EXPECT_EQ(texts->selected, (std::vector<IndexPath>{{1, 0}}));
  EXPECT_TRUE(cell(1, 0)->isSelected());

  EXPECT_TRUE(table->tapRow(IndexPath{1, 1}));
  // Tapping another row moves the selection, so one row is selected at a time.
  EXPECT_FALSE(cell(1, 0)->isSelected());
  EXPECT_TRUE(cell(1, 1)->isSelected());

  table->deselectRowAtIndexPath(IndexPath{1, 1}, true);
  EXPECT_FALSE(table->indexPathForSelectedRow());
  EXPECT_FALSE(cell(1, 1)->isSelected());

  // A row that is not there is never asked about.
  EXPECT_FALSE(table->tapRow(IndexPath{1, 2}));
  // TearDown confirms that none of these taps asked the data source about its path.
  EXPECT_FALSE(table->tapRow(IndexPath{2, 0}));
  EXPECT_FALSE(table->tapRow(IndexPath{0, -1}));
}

TEST_F(TableViewTest, ADeletionTakesTheRowOffAndMovesTheRowsBelowUp) {
  table->reloadData();
  const auto third = cell(0, 2);
  // Selects the third row before the second is deleted, to see the selection follow its row.
  table->selectRowAtIndexPath(IndexPath{0, 2}, false);

  // The data source drops "b" first, so its count already matches the table's once the deletion is
  // done.
  texts->sections[0].erase(texts->sections[0].begin() + 1);
  // Row 7 does not exist. The recorded deletion below keeps only row 1.
  table->deleteRowsAtIndexPaths({IndexPath{0, 1}, IndexPath{0, 7}}, TableView::RowAnimation::Fade);

  EXPECT_EQ(shown(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(cell(0, 1), third);
  // c moves up from y 88 to 44.
  EXPECT_EQ(third->frame().origin.y, 44);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1})) << "the selection moves with its row";
  ASSERT_EQ(table->deletions().size(), 1U);
  EXPECT_EQ(table->deletions()[0].indexPaths, (std::vector<IndexPath>{{0, 1}}));
  EXPECT_EQ(table->deletions()[0].animation, TableView::RowAnimation::Fade);

  // The deleted row waits for reuse with its label.
  texts->sections[0].push_back("d");
  table->reloadData();
  // The new row d gets the deleted row's cell, so three cells still cover three rows.
  EXPECT_EQ(texts->made, 3);
}

TEST_F(TableViewTest, ADeletionTheDataSourceDoesNotAgreeWithShowsWhatTheDataSourceSays) {
  table->reloadData();
  foundation::Log::Capture log;
  // The data source still has three rows, so the table logs one line about reloading and shows the
  // data source's three rows.
  table->deleteRowsAtIndexPaths({IndexPath{0, 0}}, TableView::RowAnimation::Fade);
  EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_EQ(log.lines().size(), 1U);
  EXPECT_NE(log.lines()[0].find("reloading"), std::string::npos);
}

TEST_F(TableViewTest, EditModeReachesTheRowsThatCanBeEditedWhichLayOutAgain) {
  texts->readOnlyRow = 1;
  table->reloadData();
  // The layout count before edit mode, to see that turning it on lays the row out once more.
  const int before = cell(0, 0)->layouts;

  table->setEditing(true, true);
  EXPECT_TRUE(table->isEditing());
  EXPECT_TRUE(cell(0, 0)->isEditing());
  // Row 1 is read-only, so edit mode passes it by.
  EXPECT_FALSE(cell(0, 1)->isEditing());
  EXPECT_TRUE(cell(0, 2)->isEditing());
  EXPECT_EQ(cell(0, 0)->layouts, before + 1);
  EXPECT_TRUE(cell(0, 0)->laidOutEditing);

  // Rows made while editing come in editing; a tap selects nothing in edit mode.
  table->reloadData();
  EXPECT_TRUE(cell(0, 2)->isEditing());
  EXPECT_FALSE(table->tapRow(IndexPath{0, 0}));

  table->setEditing(false, true);
  EXPECT_FALSE(cell(0, 0)->isEditing());
  // Leaving edit mode lays the rows out again with editing off.
  EXPECT_FALSE(cell(0, 0)->laidOutEditing);
}

TEST_F(TableViewTest, APersonDeletesOnlyRowsThatCanBeEdited) {
  texts->readOnlyRow = 0;
  table->reloadData();
  // The read-only row 0 and the missing row 3 are refused. Row 2 commits a Delete to the data
  // source.
  EXPECT_FALSE(table->tapDeleteButton(IndexPath{0, 0}));
  EXPECT_FALSE(table->tapDeleteButton(IndexPath{0, 3}));
  EXPECT_TRUE(table->tapDeleteButton(IndexPath{0, 2}));
  EXPECT_EQ(texts->committed, (std::vector<IndexPath>{{0, 2}}));
}

TEST_F(TableViewTest, AGroupedTableInsetsItsRowsAndPlacesFootersAtTheirHeights) {
  table = std::make_shared<TableView>(Rect{{0, 0}, {320, 460}}, TableView::Style::Grouped);
  table->setDataSource(texts);
  table->setDelegate(texts);
  texts->sections = {{"title"}, {"action"}};
  texts->footer = std::make_shared<View>();
  table->reloadData();

  const double gap = TableView::kGroupedSectionSpacing;
  EXPECT_EQ(cell(0, 0)->frame(), (Rect{{10, gap}, {300, 44}}));
  EXPECT_EQ(table->rectForFooterInSection(0), (Rect{{0, gap + 44}, {320, gap}}));
  EXPECT_FALSE(table->footerViewForSection(0));
  // With g the grouped spacing, section 0's row is inset 10 on each side at y g, and its footer
  // with no view takes g below the row. Section 1 starts after that footer plus one more gap, at g
  // + 44 + g + g, and its 60-high row has the delegate's 110-high footer view below it.
  const double second = gap + 44 + gap + gap;
  EXPECT_EQ(cell(1, 0)->frame(), (Rect{{10, second}, {300, 60}}));
  EXPECT_EQ(table->footerViewForSection(1), texts->footer);
  EXPECT_EQ(texts->footer->frame(), (Rect{{0, second + 60}, {320, 110}}));
  EXPECT_EQ(texts->footer->superview(), table);
}

TEST_F(TableViewTest, TheRowsOwnViewsFollowItsStyle) {
  auto plain = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "id");
  EXPECT_EQ(plain->reuseIdentifier(), "id");
  EXPECT_FALSE(plain->detailTextLabel());
  auto value1 = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, "");
  ASSERT_TRUE(value1->detailTextLabel());
  // A Value1 detail is right-aligned.
  EXPECT_EQ(value1->detailTextLabel()->textAlignment(), TextAlignment::Right);
  value1->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
  value1->setFrame(Rect{{0, 0}, {320, 44}});
  value1->layoutSubviews();
  // A disclosure indicator narrows the content view by kAccessoryWidth.
  EXPECT_EQ(value1->contentView()->frame().size.width, 320 - TableViewCell::kAccessoryWidth);
  EXPECT_EQ(value1->contentView()->superview(), value1);
  EXPECT_TRUE(value1->detailTextLabel()->isDescendantOfView(*value1));
}

TEST_F(TableViewTest, ALongTableMakesCellsOnlyForTheRowsInViewAndReusesThemAsItScrolls) {
  texts->sections = {std::vector<std::string>(1000, "plain")};
  table->reloadData();
  // 460 points of 44-point rows: eleven rows meet the bounds, the eleventh in part.
  EXPECT_EQ(texts->made, 11);
  EXPECT_EQ(table->indexPathsForVisibleRows().size(), 11u);
  // 1000 rows of 44 give 44000 points of content. Row 500 starts at 22000.
  EXPECT_EQ(table->contentHeight(), 44000);
  EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath{0, 11}));
  EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath{0, 500}), (Rect{{0, 22000}, {320, 44}}));

  table->scrollToRowAtIndexPath(IndexPath{0, 500}, TableView::ScrollPosition::Top, false);
  // Top places the row's top edge at the offset.
  EXPECT_EQ(table->contentOffset(), 22000);
  EXPECT_EQ(table->visibleBounds(), (Rect{{0, 22000}, {320, 460}}));
  EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 500}));
  EXPECT_EQ(cell(0, 500)->frame().origin.y, 22000);
  EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath{0, 0})) << "a row out of view has no cell";
  EXPECT_EQ(texts->made, 11) << "the rows that left handed their cells to those that came";

  // Never past either end; a row already in view does not move the table.
  table->scrollToRowAtIndexPath(IndexPath{0, 999}, TableView::ScrollPosition::Top, false);
  // Row 999 at Top would need 43956, past the greatest offset of 44000 - 460 = 43540, so the table
  // stops there.
  EXPECT_EQ(table->contentOffset(), 44000 - 460);
  table->scrollToRowAtIndexPath(IndexPath{0, 995}, TableView::ScrollPosition::None, false);
  // Row 995 runs from 43780 to 43824, inside the view that starts at 43540, so None leaves the
  // offset alone.
  EXPECT_EQ(table->contentOffset(), 44000 - 460);
  table->scrollToRowAtIndexPath(IndexPath{0, 10}, TableView::ScrollPosition::None, false);
  // From 43540, row 10 at 440 is above the view, and None scrolls just far enough to bring it in
  // at the top.
  EXPECT_EQ(table->contentOffset(), 440) << "the row just in view at the top";
  table->scrollToRowAtIndexPath(IndexPath{0, 30}, TableView::ScrollPosition::Bottom, false);
  // Bottom puts the row's end, 31 × 44 = 1364, at the view's bottom, giving an offset of 1364 -
  // 460 = 904.
  EXPECT_EQ(table->contentOffset(), 31 * 44 - 460);
  table->setContentOffset(-5);
  // A negative offset is held at 0.
  EXPECT_EQ(table->contentOffset(), 0);
  EXPECT_EQ(texts->made, 11);

  // A reload keeps the place, and a shorter list pulls it back within its end.
  table->setContentOffset(4400);
  // 120 rows give 5280 points, which still allows 4400 (the greatest offset is 4820). 20 rows give
  // 880, so the offset falls to 880 - 460 = 420.
  texts->sections = {std::vector<std::string>(120, "plain")};
  table->reloadData();
  EXPECT_EQ(table->contentOffset(), 4400);
  texts->sections = {std::vector<std::string>(20, "plain")};
  table->reloadData();
  EXPECT_EQ(table->contentOffset(), 20 * 44 - 460);
  EXPECT_EQ(texts->made, 11);
}

TEST_F(TableViewTest, TheSelectionAndEditModeFollowARowOutOfViewAndBack) {
  texts->sections = {std::vector<std::string>(100, "plain")};
  table->reloadData();
  table->selectRowAtIndexPath(IndexPath{0, 1}, false);
  table->setEditing(true, false);
  // At 2000 row 1 is out of view and its cell goes to other rows. Row 50, at 2200, is in view.
  table->setContentOffset(2000);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  EXPECT_FALSE(cell(0, 50)->isSelected()) << "a reused cell comes without the old row's selection";
  EXPECT_TRUE(cell(0, 50)->isEditing());
  table->setContentOffset(0);
  // Back at the top, row 1 shows the selection the table kept for it.
  EXPECT_TRUE(cell(0, 1)->isSelected());

  // Selecting with a position scrolls the row there.
  table->selectRowAtIndexPath(IndexPath{0, 60}, false, TableView::ScrollPosition::Middle);
  // Middle centres the row: 60 × 44 = 2640, less half of 460 - 44 (208), gives 2432.
  EXPECT_EQ(table->contentOffset(), 60 * 44 - (460 - 44) / 2.0);
  EXPECT_TRUE(cell(0, 60)->isSelected());
}

TEST_F(TableViewTest, ADeletionOutOfViewMovesTheRowsInViewUpToTheirNewPaths) {
  texts->sections = {{}};
  for (int row = 0; row < 40; ++row) texts->sections[0].push_back("row " + std::to_string(row));
  table->reloadData();
  // Rows from 20 down are in view, starting at y 880.
  table->setContentOffset(20 * 44);
  const auto shownBefore = shown();
  texts->sections[0].erase(texts->sections[0].begin() + 2);
  table->deleteRowsAtIndexPaths({IndexPath{0, 2}}, TableView::RowAnimation::Fade);
  EXPECT_EQ(table->numberOfRowsInSection(0), 39);
  EXPECT_EQ(cell(0, 20)->frame().origin.y, 20 * 44);
  // Deleting row 2 above the view shifts every path, so the row at y 880 is now row 20 and shows
  // "row 21".
  EXPECT_EQ(shown().front(), "row 21") << "the row below the deleted one moved up into its path";
}

// A form keeps each field's cell itself and hands the same cell back for its row.
class KeptCells : public TableViewDataSource {
 public:
  // Makes every cell once. cellForRow hands back the same cell each time and never takes one from
  // the reuse queue.
  explicit KeptCells(int rows) {
    for (int row = 0; row < rows; ++row) cells.push_back(std::make_shared<TableViewCell>(Rect{}, "Field"));
  }
  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(cells.size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
    return cells[static_cast<std::size_t>(path.row)];
  }
  std::vector<std::shared_ptr<TableViewCell>> cells;
};

TEST_F(UiTest, AFormsOwnCellsKeepWhatTheyHoldWhileScrolledOutOfView) {
  auto table = std::make_shared<TableView>(Rect{{0, 0}, {320, 200}});
  auto form = std::make_shared<KeptCells>(30);
  table->setDataSource(form);
  table->reloadData();
  form->cells[0]->textLabel()->setText("typed");
  table->scrollToRowAtIndexPath(IndexPath{0, 29}, TableView::ScrollPosition::Top, false);
  EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath{0, 0}));
  // Scrolled out of view, row 0's cell is taken out of the table but the form keeps it.
  EXPECT_FALSE(form->cells[0]->superview());
  table->setContentOffset(0);
  EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 0}), form->cells[0]);
  EXPECT_EQ(form->cells[0]->textLabel()->text(), "typed");
  // Back in view, the table shows the form's own cell again with its text kept.
  EXPECT_EQ(form->cells[0]->superview(), table);
}

// A table screen whose rows are the texts it holds.
class TextsScreen : public TableViewController {
 public:
  using TableViewController::TableViewController;
  std::vector<std::string> rows{"a", "b"};
  int reloads = 0;
  // Every call from the table counts. The screen test expects one call across its show, push and
  // pop.
  int numberOfRowsInSection(TableView&, int) override {
    ++reloads;
    return static_cast<int>(rows.size());
  }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("Text");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Text");
    cell->textLabel()->setText(rows[static_cast<std::size_t>(path.row)]);
    return cell;
  }
};

TEST_F(UiTest, ATableScreenFillsItsTableOnFirstShowAndClearsTheSelectionWhenItComesBack) {
  auto list = std::make_shared<TextsScreen>(TableView::Style::Grouped);
  auto navigation = NavigationController::initWithRootViewController(list);
  // Setting the window's root shows the list, which makes its table and fills it.
  window().setRootViewController(navigation);
  const auto table = list->tableView();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->style(), TableView::Style::Grouped);
  // The screen serves as its own table's data source.
  EXPECT_EQ(table->dataSource().get(), static_cast<TableViewDataSource*>(list.get()));
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);

  ASSERT_TRUE(table->tapRow(IndexPath{0, 1}));
  navigation->pushViewController(std::make_shared<ViewController>(), true);
  loop().advance(ViewController::kTransitionDuration);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1})) << "kept while the next screen is on top";

  navigation->popViewControllerAnimated(true);
  // Coming back by a pop clears the row that was selected before the push.
  EXPECT_FALSE(table->indexPathForSelectedRow());
  EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath{0, 1})->isSelected());
  EXPECT_EQ(list->reloads, 1) << "the platform reloads only the first time";
}

TEST_F(UiTest, TheEditButtonSwitchesEditModeOfTheScreenAndItsTable) {
  auto list = std::make_shared<TextsScreen>();
  window().setRootViewController(NavigationController::initWithRootViewController(list));
  const auto button = list->editButtonItem();
  // The same item comes back on every call.
  EXPECT_EQ(button, list->editButtonItem());
  EXPECT_EQ(button->title(), "Edit");

  ASSERT_TRUE(button->tap());
  EXPECT_TRUE(list->isEditing());
  EXPECT_TRUE(list->tableView()->isEditing());
  EXPECT_TRUE(list->tableView()->cellForRowAtIndexPath(IndexPath{0, 0})->isEditing());
  // A tap turns on editing for the screen, its table and its rows, and the button becomes Done in
  // Done style.
  EXPECT_EQ(button->title(), "Done");
  EXPECT_EQ(button->style(), BarButtonItem::Style::Done);

  ASSERT_TRUE(button->tap());
  EXPECT_FALSE(list->tableView()->isEditing());
  // A second tap turns editing off and restores "Edit".
  EXPECT_EQ(button->title(), "Edit");
}

TEST_F(UiTest, ATableOutlivesItsDataSourceAndShowsNothing) {
  auto table = std::make_shared<TableView>(Rect{{0, 0}, {320, 460}});
  {
    auto texts = std::make_shared<Texts>();
    // The table does not keep texts alive, so once the block ends the reload below finds no data
    // source.
    table->setDataSource(texts);
    table->setDelegate(texts);
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
  }
  table->reloadData();
  // With its data source gone, the table shows no sections and refuses taps.
  EXPECT_EQ(table->numberOfSections(), 0);
  EXPECT_FALSE(table->tapRow(IndexPath{0, 0}));
}

}  // namespace
}  // namespace platform::ui
