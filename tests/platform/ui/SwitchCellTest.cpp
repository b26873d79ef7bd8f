/*
 * Checks Switch and the rows built on it: SwitchCell, where each TableViewCell style places its
 * title and detail labels, and a grouped table's headers, footers and selection. Form is both data
 * source and delegate for two sections of two rows. It gives a header text for every section, a
 * footer text only for section 1, and its own header view only for section 1. Its row 1 cells have
 * no selection highlight, and every selection the delegate is told of is recorded in selected.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwitchCell.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
namespace {

using korvix::testing::UiTest;

TEST(SwitchTest, APersonsToggleSendsTheActionAndCodeSendsNothing) {
  auto control = std::make_shared<Switch>();
  std::vector<bool> sent;
  // The closure records the state the switch has when the action runs, which is after the toggle.
  control->setValueChangedAction([&](Switch& s) { sent.push_back(s.isOn()); });

  // setOn from code sends no action, even when animated.
  control->setOn(true, true);
  EXPECT_TRUE(control->isOn());
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(control->toggle());
  // Starting from on, two toggles go to off and back to on, hence false then true.
  EXPECT_TRUE(control->toggle());
  EXPECT_EQ(sent, (std::vector<bool>{false, true}));

  control->setEnabled(false);
  // A disabled switch refuses the toggle.
  EXPECT_FALSE(control->toggle());
  control->setEnabled(true);
  control->setHidden(true);
  // So does a hidden one. Neither refused toggle changes the state or sends the action.
  EXPECT_FALSE(control->toggle());
  EXPECT_EQ(sent.size(), 2U);
  EXPECT_TRUE(control->isOn());
}

TEST(SwitchTest, TheSwitchRowHasItsTitleLeftAndItsSwitchRight) {
  auto cell = std::make_shared<SwitchCell>();
  cell->titleLabel()->setText("Support 1D Barcode");
  // The title label is the cell's own text label under another name.
  EXPECT_EQ(cell->titleLabel(), cell->textLabel());
  EXPECT_EQ(cell->reuseIdentifier(), "");
  // A SwitchCell has an empty reuse identifier and no selection highlight.
  EXPECT_EQ(cell->selectionStyle(), TableViewCell::SelectionStyle::None);
  cell->setFrame(Rect{{10, 0}, {300, 44}});
  cell->layoutSubviews();
  EXPECT_TRUE(cell->switchControl()->isDescendantOfView(*cell));
  EXPECT_EQ(cell->switchControl()->frame(), (Rect{{196, 8.5}, Switch::kSize}));
  // The title must end at or before the switch's left edge, 196.
  EXPECT_LE(cell->titleLabel()->frame().origin.x + cell->titleLabel()->frame().size.width, 196);
}

// For a 300 by 44 row, Default gives the title the width less 10 on each side (280), Value1 splits
// those 280 points into two halves of 140, and Subtitle stacks the title above the detail, 22
// points each.
TEST(CellStyleTest, EachStylePlacesItsTitleAndDetail) {
  struct Case {
    TableViewCell::Style style;
    bool hasDetail;
    Rect title;
    Rect detail;
  } const cases[] = {
      {TableViewCell::Style::Default, false, {{10, 0}, {280, 44}}, {}},
      {TableViewCell::Style::Value1, true, {{10, 0}, {140, 44}}, {{150, 0}, {140, 44}}},
      {TableViewCell::Style::Value2, true, {{10, 0}, {67, 44}}, {{82, 0}, {208, 44}}},
      {TableViewCell::Style::Subtitle, true, {{10, 0}, {280, 22}}, {{10, 22}, {280, 22}}},
  };
  for (const auto& c : cases) {
    auto cell = std::make_shared<TableViewCell>(c.style, "id");
    cell->setFrame(Rect{{0, 0}, {300, 44}});
    cell->layoutSubviews();
    EXPECT_EQ(cell->textLabel()->frame(), c.title) << static_cast<int>(c.style);
    // ASSERT stops at the first style whose detail label is wrongly present or absent, so the
    // frame check below never reads a null label.
    ASSERT_EQ(cell->detailTextLabel() != nullptr, c.hasDetail);
    if (c.hasDetail) {
      EXPECT_EQ(cell->detailTextLabel()->frame(), c.detail) << static_cast<int>(c.style);
    }
  }
  auto value2 = std::make_shared<TableViewCell>(TableViewCell::Style::Value2, "");
  // A Value2 title is right-aligned.
  EXPECT_EQ(value2->textLabel()->textAlignment(), TextAlignment::Right);
}

// A grouped form of two sections with header and footer texts.
class Form : public TableViewDataSource, public TableViewDelegate {
 public:
  // Returned as section 1's header view and null until a test sets it.
  std::shared_ptr<View> headerView;
  std::vector<IndexPath> selected;

  int numberOfSectionsInTableView(TableView&) override { return 2; }
  int numberOfRowsInSection(TableView&, int) override { return 2; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "");
    // Row 1 of each section has no selection highlight, which the selection test relies on.
    if (path.row == 1) cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    return "Header " + std::to_string(section);
  }
  std::optional<std::string> titleForFooterInSection(TableView&, int section) override {
    if (section == 1) return "Footer";
    return std::nullopt;
  }
  std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override {
    // Only section 1 gets a view of the form's own. Section 0 falls back to its header text.
    return section == 1 ? headerView : nullptr;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selected.push_back(path); }
};

TEST_F(UiTest, HeaderAndFooterTextsShowWhereTheDelegateGivesNoViewOfItsOwn) {
  auto form = std::make_shared<Form>();
  form->headerView = std::make_shared<View>();
  auto table = std::make_shared<TableView>(Rect{{0, 0}, {320, 416}}, TableView::Style::Grouped);
  table->setDataSource(form);
  table->setDelegate(form);
  table->reloadData();

  // With no view from the delegate, section 0's header is a Label that carries the text and is
  // added to the table.
  const auto header = std::dynamic_pointer_cast<Label>(table->headerViewForSection(0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->text(), "Header 0");
  EXPECT_EQ(header->superview(), table);
  // Section 1 shows the delegate's view.
  EXPECT_EQ(table->headerViewForSection(1), form->headerView);
  EXPECT_EQ(table->titleForHeaderInSection(1), "Header 1") << "the text is kept even under the delegate's view";
  // Section 0 has no footer text, so no footer view is made for it.
  EXPECT_FALSE(table->footerViewForSection(0));
  const auto footer = std::dynamic_pointer_cast<Label>(table->footerViewForSection(1));
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->text(), "Footer");
  EXPECT_EQ(table->titleForFooterInSection(0), std::nullopt);
}

TEST_F(UiTest, SelectionFromCodeRecordsItsScrollAndATableMayRefuseAPersonsSelection) {
  auto form = std::make_shared<Form>();
  auto table = std::make_shared<TableView>(Rect{{0, 0}, {320, 416}}, TableView::Style::Grouped);
  table->setDataSource(form);
  table->setDelegate(form);
  table->reloadData();

  // A selection from code with a scroll position records the scroll as a request and does not call
  // didSelect.
  table->selectRowAtIndexPath(IndexPath{0, 1}, true, TableView::ScrollPosition::Top);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  ASSERT_TRUE(table->lastScrollRequest());
  EXPECT_EQ(table->lastScrollRequest()->indexPath, (IndexPath{0, 1}));
  EXPECT_EQ(table->lastScrollRequest()->position, TableView::ScrollPosition::Top);
  EXPECT_TRUE(table->lastScrollRequest()->animated);
  EXPECT_TRUE(form->selected.empty()) << "a selection from code tells no one";
  const auto row = table->cellForRowAtIndexPath(IndexPath{0, 1});
  EXPECT_TRUE(row->isSelected());
  // Row 1 is selected but its style has no highlight, so isSelected and showsSelection differ.
  EXPECT_FALSE(row->showsSelection()) << "a row without a highlight shows none";

  table->setAllowsSelection(false);
  // With selection switched off, a tap is refused.
  EXPECT_FALSE(table->tapRow(IndexPath{1, 0}));
  table->setAllowsSelection(true);
  EXPECT_TRUE(table->tapRow(IndexPath{1, 0}));
  // Row 0 keeps the default highlight, so it shows the tapped selection.
  EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath{1, 0})->showsSelection());
  EXPECT_EQ(form->selected, std::vector<IndexPath>{(IndexPath{1, 0})});
}

}  // namespace
}  // namespace platform::ui
