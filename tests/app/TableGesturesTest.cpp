// Tables on the korvix command's screen: the history list walked through by gestures, and
// a grouped table's sections, footers and rows named section.row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceSettings.h"
#include "FrontTestSupport.h"
#include "TemporaryDataFolder.h"
#include "app/command/GesturePace.h"
#include "mendaro/history/ArchiveController.h"
#include "mendaro/history/DBConnection.h"
#include "mendaro/history/Database.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace korvix::app {
namespace {

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using testing::expectGolden;
using testing::FrontTest;

// Base fixture for the table tests: walk turns a list of gestures into one text transcript, which
// expectGolden can compare whole.
class TableGesturesTest : public FrontTest {
 protected:
  // Runs the gestures and writes what happened as a transcript: each gesture after "> ",
  // its error after "! ", and the screen wherever it says `show`. With `pace`, they take a
  // person's time as a script's do; without, only `wait` moves the clock.
  std::string walk(const std::vector<std::string>& gestures, std::optional<GesturePace> pace = std::nullopt) {
    // Every gesture line is written, so the transcript shows the order in which gestures ran even
    // where they print nothing.
    std::string transcript;
    for (const auto& line : gestures) {
      transcript += "> " + line + "\n";
      // Either path answers an optional error; a value means the gesture failed, and its text
      // follows on a "! " line.
      if (const auto error = pace ? pace->apply(interpreter, line) : interpreter.apply(line)) {
        transcript += "! " + *error + "\n";
      } else if (line == "show") {
        transcript += rendering();
      }
    }
    // The transcript keeps running after errors, so one failed gesture does not hide what the
    // later ones did.
    return transcript;
  }

  // The walks and the direct apply calls in a test share this one interpreter.
  GestureInterpreter interpreter;
};

// Three stored entries at fixed times, the second a favourite, in the history tab's list; a
// selected entry opens its result screen.
class HistoryListGesturesTest : public TableGesturesTest {
 protected:
  // Stores three entries and shows the history list in a navigation controller, so that gestures
  // like back have a stack to pop.
  void SetUp() override {
    TableGesturesTest::SetUp();
    auto& store = *mendaro::Database::sharedDatabase();
    store.addScanWithText("first note", nullptr, 0);
    store.addScanWithText("http://example.com/two", nullptr, 1);
    // Only the second entry gets 1 as the third argument, which is the favourite that scans(1)
    // later returns.
    store.addScanWithText("third note", nullptr, 0);
    // 1 March 2024, 09:41, 12:00 and 18:40 UTC.
    auto fix = mendaro::DBConnection::statementWithQuery(
        "UPDATE SCAN SET stamp = 1709286060 + (id - 1) * 8340 + (id = 3) * 15660");
    // The UPDATE sets each stamp from its id: id 1 keeps 1709286060, id 2 adds 8340 seconds, and
    // id 3 adds 2 × 8340 + 15660 = 32340, because (id = 3) counts as 1 only for it.
    ASSERT_EQ(fix->step(), 101);

    // The list controller is made after the rows are stored and stamped.
    list = std::make_shared<mendaro::ArchiveController>();
    navigation = NavigationController::initWithRootViewController(list);
    show(navigation);
  }
  void TearDown() override {
    list.reset();
    TableGesturesTest::TearDown();
  }

  // A fixed zone and locale make the printed times and dates the same on every machine, so the
  // golden transcripts can match.
  korvix::testing::DeviceSettings device{"UTC", "en_US"};
  // Each test gets its own data folder, which is handed DBConnection::resetSharedDatabase.
  korvix::testing::TemporaryDataFolder folder{&mendaro::DBConnection::resetSharedDatabase};
  std::shared_ptr<mendaro::ArchiveController> list;
};

// The walk runs without a pace, so only the wait gestures move the clock; the 0.3 second waits let
// the pushes and pops finish before the next show.
TEST_F(HistoryListGesturesTest, ThePersonBrowsesTheHistoryListSelectsEditsAndDeletes) {
  expectGolden("e2e-history", walk({
                                   "show",
                                   "segment \"Favorites\"",
                                   "show",
                                   "segment \"Starred\"",
                                   "segment \"Recents\"",
                                   "tap row 2",
                                   "wait 0.3",
                                   "show",
                                   "back",
                                   "wait 0.3",
                                   "show",
                                   "edit",
                                   "tap row 1",
                                   "show",
                                   "delete row 1",
                                   "show",
                                   "edit",
                                   "delete row 3",
                                   "tap row 1.1",
                                   "wait 0.3",
                                   "show",
                                   "back",
                                   "wait 0.3",
                                   "delete row 2",
                                   "show",
                               }));
  // Three entries went in, and after the walk's deletions one is left under scans(0).
  EXPECT_EQ(mendaro::Database::sharedDatabase()->scans(0).size(), 1U);
}

TEST_F(HistoryListGesturesTest, ALongListHoldsCellsForAScreenfulWhereverItIsScrolled) {
  auto insert = mendaro::DBConnection::statementWithQuery(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
      " INSERT INTO SCAN (text, stamp, bin, flag, latitude, longitude) SELECT 'entry ' || i, 0, NULL, 0, 0, 0 FROM n");
  // Adds 3000 entries, all stamped 0, straight through SQL, so the list does not learn of them by
  // itself.
  ASSERT_EQ(insert->step(), 101);
  // viewWillAppear makes the list pick up the rows that were added after set-up.
  list->viewWillAppear(false);
  const auto table = list->tableView();
  // 3000 inserted rows plus the three from set-up give 3003 rows in the single section.
  ASSERT_EQ(table->numberOfRowsInSection(0), 3003);
  // The cells the table holds: those in view and those waiting for reuse.
  std::vector<std::shared_ptr<TableViewCell>> seen;
  // seen lives outside the lambda, so each call adds to the cells counted before; the second count
  // covers every cell held since the start.
  const auto cells = [&] {
    for (const auto& path : table->indexPathsForVisibleRows()) {
      const auto cell = table->cellForRowAtIndexPath(path);
      if (std::find(seen.begin(), seen.end(), cell) == seen.end()) seen.push_back(cell);
    }
    return seen.size();
  };
  const auto first = cells();
  // A screenful is about ten rows, so at most 11 cells are made at first.
  EXPECT_LE(first, 11u);
  for (const char* gesture : {"scroll down", "scroll down", "scroll to 2000", "scroll up", "scroll to 3003"}) {
    ASSERT_EQ(interpreter.apply(gesture), std::nullopt) << gesture;
  }
  // After scrolling from top to bottom and back, the table may hold at most one cell more than it
  // made for the first screen.
  EXPECT_LE(cells(), first + 1) << "rows coming into view reuse the cells of rows that left";
  // Row 1500 lies far from the scrolled position, so the tap must still reach a row out of view.
  ASSERT_EQ(interpreter.apply("tap row 1500"), std::nullopt);
  // The 0.3 second wait lets the result screen's push finish before the screen is read.
  interpreter.apply("wait 0.3");
  EXPECT_NE(rendering().find("| 1.2 text: entry 1501\n"), std::string::npos) << rendering();
}

TEST_F(HistoryListGesturesTest, ScriptOpensAnEntryMarksItAFavouriteAndLooksAtItsOriginalData) {
  // The gesture script is read from the e2e folder; empty lines and lines starting with '#' are
  // skipped.
  std::ifstream in(std::filesystem::path(KORVIX_E2E_DIR) / "result.gestures");
  ASSERT_TRUE(in);
  std::vector<std::string> gestures;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') gestures.push_back(line);
  }
  // GesturePace gives each gesture a person's time, as the script's own gestures would take.
  expectGolden("e2e-result", walk(gestures, GesturePace()));
  const auto favourites = mendaro::Database::sharedDatabase()->scans(1);
  // The stored favourite plus the one the script marks make two, and the script's entry, "third
  // note", comes last.
  ASSERT_EQ(favourites.size(), 2U);
  EXPECT_EQ(favourites.back()->text(), "third note");
}

// Two sections: the first's rows cannot be selected, the second's can and are deleted;
// the second section's footer holds a label and a picture.
class GroupedScreen : public platform::ui::TableViewController {
 public:
  // The grouped style is what makes the table print "--" between its sections.
  GroupedScreen() : TableViewController(TableView::Style::Grouped) {}

  // One list of row titles per section; changing it is how the tests add or remove rows.
  std::vector<std::vector<std::string>> rows{{"Title", "Body"}, {"Call", "Mail"}};
  // Each didSelectRowAtIndexPath call is appended here, in order, with the table's zero-based
  // path.
  std::vector<IndexPath> selected;
  // The footer is built once and then handed back on every later call.
  std::shared_ptr<platform::ui::View> footer;

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(TableView&, int section) override {
    return static_cast<int>(rows[static_cast<std::size_t>(section)].size());
  }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    // Cells share the "Value" identifier, so a cell that scrolled away is reused before a new one
    // is made.
    auto cell = table.dequeueReusableCellWithIdentifier("Value");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, "Value");
    cell->textLabel()->setText(rows[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)]);
    // Only section 0 gets a detail text, which prints after " | "; section 1's rows print their
    // title alone.
    cell->detailTextLabel()->setText(path.section == 0 ? "detail" : "");
    // The disclosure indicator prints as ">" after the title.
    cell->setAccessoryType(path.section == 1 ? TableViewCell::AccessoryType::DisclosureIndicator
                                             : TableViewCell::AccessoryType::None);
    return cell;
  }
  // Rows in section 0 refuse editing, so deleting "1.1" answers "the row cannot be deleted".
  bool canEditRowAtIndexPath(TableView&, const IndexPath& path) override { return path.section == 1; }
  // The model loses the row first, so the table already sees the smaller count when it removes the
  // row.
  void commitEditingStyle(TableView& table, EditingStyle, const IndexPath& path) override {
    auto& section = rows[static_cast<std::size_t>(path.section)];
    section.erase(section.begin() + path.row);
    table.deleteRowsAtIndexPaths({path}, TableView::RowAnimation::Fade);
  }
  std::shared_ptr<platform::ui::View> viewForFooterInSection(TableView&, int section) override {
    // Section 0 has no footer; section 1's holds a label and a picture, which print after its
    // rows.
    if (section != 1) return nullptr;
    if (!footer) {
      footer = std::make_shared<platform::ui::View>();
      auto label = std::make_shared<platform::ui::Label>();
      label->setText("Under the actions");
      footer->addSubview(label);
      footer->addSubview(
          std::make_shared<platform::ui::ImageView>(platform::graphics::Image::named("text.png")));
    }
    return footer;
  }
  // Returning nothing refuses the selection, so tapping a row in section 0 answers "the row cannot
  // be selected" and never reaches didSelect.
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
    if (path.section == 0) return std::nullopt;
    return path;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selected.push_back(path); }
};

// A fully transparent table still shows in the screen's text, but the table gestures do not
// find it.
TEST_F(TableGesturesTest, AFadedTableIsPrintedButTakesNoTableGesture) {
  // The screen's tableView is used below, so the test can fade it and read its state after the
  // gestures.
  auto screen = std::make_shared<GroupedScreen>();
  screen->setTitle("Result");
  show(NavigationController::initWithRootViewController(screen));
  const auto shown = rendering();
  // Alpha 0 is set after the first rendering, so the next check can compare the screen before and
  // after.
  screen->tableView()->setAlpha(0);

  // The text is unchanged, although the table is now invisible.
  EXPECT_EQ(rendering(), shown);
  EXPECT_EQ(interpreter.apply("tap row 2.2"), "tap row 2.2: there is no table on this screen");
  EXPECT_EQ(interpreter.apply("delete row 2.1"), "delete row 2.1: there is no table on this screen");
  EXPECT_EQ(interpreter.apply("scroll to 1.1"), "scroll to 1.1: there is no table on this screen");
  // Nothing was selected or deleted, so the refused gestures left the model as it was.
  EXPECT_TRUE(screen->selected.empty());
  EXPECT_EQ(screen->rows[1].size(), 2U);
}

TEST_F(TableGesturesTest, AGroupedTableShowsItsSectionsAndNamesRowsBySectionAndRow) {
  auto screen = std::make_shared<GroupedScreen>();
  screen->setTitle("Result");
  show(NavigationController::initWithRootViewController(screen));

  // With more than one section, a bare row number is refused and the answer shows the section.row
  // form.
  EXPECT_EQ(interpreter.apply("tap row 1"),
            "tap row 1: the table has 2 sections; name the row as section.row, as in 1.1");
  // Sections and rows are checked in turn: there is no section 3, and section 2 has no third row.
  EXPECT_EQ(interpreter.apply("tap row 3.1"), "tap row 3.1: the table has 2 sections");
  EXPECT_EQ(interpreter.apply("tap row 2.3"), "tap row 2.3: section 2 has 2 rows");
  EXPECT_EQ(interpreter.apply("tap row 1.2"), "tap row 1.2: the row cannot be selected");
  EXPECT_EQ(interpreter.apply("delete row 1.1"), "delete row 1.1: the row cannot be deleted");
  // The screen has no Edit button, so edit fails.
  EXPECT_EQ(interpreter.apply("edit"), "edit: there is no Edit button on screen");
  EXPECT_TRUE(screen->selected.empty());

  // The gesture names rows from 1, so "2.2" reaches the screen as the zero-based path {1, 1}.
  EXPECT_EQ(interpreter.apply("tap row 2.2"), std::nullopt);
  EXPECT_EQ(screen->selected, (std::vector<IndexPath>{IndexPath{1, 1}}));
  // Section 2's footer comes after its rows, and the tapped row stays marked as selected.
  EXPECT_EQ(rendering(),
            "+- Result\n"
            "| 1.1 Title | detail\n"
            "| 1.2 Body | detail\n"
            "| --\n"
            "| 2.1 Call >\n"
            "| 2.2 Mail > (selected)\n"
            "| Under the actions\n"
            "| picture: text.png\n");

  // Deleting "Call" moves "Mail" up to 2.1, still selected and still above the footer.
  EXPECT_EQ(interpreter.apply("delete row 2.1"), std::nullopt);
  EXPECT_EQ(screen->rows[1], std::vector<std::string>{"Mail"});
  EXPECT_NE(rendering().find("| 2.1 Mail > (selected)\n| Under"), std::string::npos) << rendering();
}

}  // namespace
}  // namespace korvix::app
