/*
 * Checks the history list at the root of a navigation stack shown on a window: rows come from the
 * shared database, newest first, and a segmented control in the title picks all entries or the
 * flagged ones. Each test seeds entries through addScanWithText in its own history folder and then
 * calls showList, which runs the loop until idle so the table has loaded. goAwayAndBack pushes and
 * pops a plain screen, and the list reads the store again when it comes back. The tests cover
 * deletion, including a delete the store refuses, the edit-mode layout, opening a freshly parsed
 * result screen, and row reuse.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "UiTestSupport.h"
#include "mendaro/history/ArchiveController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanCell.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/parsed/ParsedResult.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

namespace mendaro {
namespace {

using platform::foundation::DateFormatter;
using platform::foundation::Log;
using platform::ui::IndexPath;
using platform::ui::NavigationController;
using platform::ui::Rect;
using platform::ui::SegmentedControl;
using platform::ui::TableView;
using platform::ui::ViewController;

// The history tab's stack with the list at its root, shown on the window as the tab shows it.
class ArchiveControllerTest : public korvix::testing::UiTest {
 protected:
  // A new list for each test; it is not shown until showList.
  void SetUp() override {
    UiTest::SetUp();
    list = std::make_shared<ArchiveController>();
  }
  // List and stack are released before the base teardown, in that order.
  void TearDown() override {
    list.reset();
    navigation.reset();
    UiTest::TearDown();
  }

  Database& store() { return *Database::sharedDatabase(); }

  void showList() {
    navigation = NavigationController::initWithRootViewController(list);
    show(navigation);
    // Running until idle lets the appearance finish, so the table has its rows before the checks.
    loop().runUntilIdle();
  }
  std::shared_ptr<TableView> table() { return list->tableView(); }
  // Null when there is no cell at that index or the cell is not a ScanCell.
  std::shared_ptr<ScanCell> row(int index) {
    return std::dynamic_pointer_cast<ScanCell>(table()->cellForRowAtIndexPath(IndexPath{0, index}));
  }
  // What the rows show, top down.
  std::vector<std::string> rowTexts() {
    std::vector<std::string> texts;
    // Reads the text the rows display, not the stored text, so it catches a list that is stale
    // against the store.
    for (int index = 0; index < table()->numberOfRowsInSection(0); ++index) texts.push_back(row(index)->textView()->text());
    return texts;
  }
  std::vector<std::string> storedTexts() {
    std::vector<std::string> texts;
    for (const auto& scan : store().scans(0)) texts.push_back(scan->text());
    return texts;
  }
  std::shared_ptr<SegmentedControl> segments() {
    // The segments sit in the navigation item's title view, not in a member of their own.
    return std::dynamic_pointer_cast<SegmentedControl>(list->navigationItem().titleView());
  }
  // Another screen over the list, and back, as the result screen comes and goes.
  void goAwayAndBack(const std::function<void()>& meanwhile = {}) {
    navigation->pushViewController(std::make_shared<ViewController>(), true);
    loop().advance(ViewController::kTransitionDuration);
    if (meanwhile) meanwhile();
    navigation->popViewControllerAnimated(true);
    loop().advance(ViewController::kTransitionDuration);
  }

  // Each test gets its own history folder, so idents start at 1 in every test.
  mendaro::testing::HistoryFolder folder;
  std::shared_ptr<ArchiveController> list;
  std::shared_ptr<NavigationController> navigation;
};

TEST_F(ArchiveControllerTest, RowsShowTheNewestEntryFirstWithItsIconTextDateAndTime) {
  for (const char* text : {"first note", "http://example.com/2", "third note"}) store().addScanWithText(text, nullptr, 0);
  showList();

  ASSERT_EQ(table()->numberOfRowsInSection(0), 3);
  // With three entries added in order, idents 3, 2 and 1 fill rows 0 to 2.
  EXPECT_EQ(row(0)->scan()->ident(), 3);
  EXPECT_EQ(row(1)->scan()->ident(), 2);
  EXPECT_EQ(row(2)->scan()->ident(), 1);
  const auto cell = row(1);
  EXPECT_EQ(cell->reuseIdentifier(), "ScanIdentifier");
  // Row 1 starts at y 44: one 44-point row above it.
  EXPECT_EQ(cell->frame(), (Rect{{0, 44}, {320, 44}}));
  EXPECT_EQ(cell->textView()->text(), cell->result()->stringForDisplay());
  EXPECT_EQ(cell->imageView()->image(), cell->result()->icon());
  EXPECT_FALSE(cell->imageView()->imageName().empty());
  EXPECT_EQ(cell->imageView()->contentMode(), platform::ui::ContentMode::Center);
  const auto stamp = cell->scan()->stamp();
  EXPECT_EQ(cell->dateView()->text(),
            DateFormatter::withStyles(DateFormatter::Style::Short, DateFormatter::Style::None).stringFromDate(stamp));
  EXPECT_EQ(cell->timeView()->text(),
            DateFormatter::withStyles(DateFormatter::Style::None, DateFormatter::Style::Short).stringFromDate(stamp));
  EXPECT_EQ(cell->dateView()->textAlignment(), platform::ui::TextAlignment::Right);

  // The bar: the segments in the title's place, the edit button on the right.
  ASSERT_TRUE(segments());
  EXPECT_EQ(segments()->items(), (std::vector<std::string>{"Recents", "Favorites"}));
  EXPECT_EQ(segments()->selectedSegmentIndex(), 0);
  EXPECT_EQ(segments()->style(), SegmentedControl::Style::Bar);
  EXPECT_EQ(list->navigationItem().title(), "Recents");
  EXPECT_EQ(list->navigationItem().rightBarButtonItem(), list->editButtonItem());
  // Answers nothing even though the segments are in the title view.
  EXPECT_FALSE(list->historySegmentCtrl());
}

TEST_F(ArchiveControllerTest, FavoritesShowTheMarkedEntriesAndFollowTheStoreWhenTheListComesBack) {
  store().addScanWithText("plain", nullptr, 0);
  // Flag 1 marks a favourite; "liked" is kept so its mark can be removed later.
  const auto liked = store().addScanWithText("liked", nullptr, 1);
  store().addScanWithText("loved", nullptr, 1);
  showList();

  ASSERT_TRUE(segments()->tapSegment(1));
  EXPECT_EQ(list->navigationItem().title(), "Favorites");
  // Only flagged entries, still newest first.
  EXPECT_EQ(rowTexts(), (std::vector<std::string>{"loved", "liked"}));

  // The mark is taken off on another screen; the list reads the store again on return.
  goAwayAndBack([&] {
    // While hidden the list keeps no entries, so on return it must read the store.
    EXPECT_FALSE(list->scans()) << "the list is not kept while hidden";
    liked->setFlag(0);
    store().updateScanFlag(*liked);
  });
  EXPECT_EQ(rowTexts(), std::vector<std::string>{"loved"});

  // A selection from code changes nothing on its own.
  segments()->setSelectedSegmentIndex(0);
  EXPECT_EQ(rowTexts(), std::vector<std::string>{"loved"});
  // Tapping Favorites and then Recents makes a real change, which reloads every entry.
  ASSERT_TRUE(segments()->tapSegment(1));
  ASSERT_TRUE(segments()->tapSegment(0));
  EXPECT_EQ(list->navigationItem().title(), "Recents");
  EXPECT_EQ(rowTexts(), (std::vector<std::string>{"loved", "liked", "plain"}));
}

TEST_F(ArchiveControllerTest, DeletingARowRemovesTheEntryFromTheStoreAndMovesTheRowsBelowUp) {
  for (const char* text : {"one", "two", "three"}) store().addScanWithText(text, nullptr, 0);
  showList();
  const auto second = row(1);

  // Row 0 is the newest entry, "three".
  ASSERT_TRUE(table()->tapDeleteButton(IndexPath{0, 0}));
  EXPECT_EQ(storedTexts(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(rowTexts(), (std::vector<std::string>{"two", "one"}));
  // The row that was second is moved up as the same object rather than built again, and it now
  // starts at y 0.
  EXPECT_EQ(row(0), second);
  EXPECT_EQ(row(0)->frame().origin.y, 0);
  ASSERT_EQ(table()->deletions().size(), 1U);
  EXPECT_EQ(table()->deletions()[0].animation, TableView::RowAnimation::Fade);
  // The list's own entries shrink along with the store.
  EXPECT_EQ(list->scans()->size(), 2U);
}

TEST_F(ArchiveControllerTest, ADeleteTheStoreRefusesShowsWhatTheStoreHolds) {
  for (const char* text : {"one", "two"}) store().addScanWithText(text, nullptr, 0);
  showList();
  // The trigger refuses every delete, and a row is inserted behind the list's back to show that
  // the list rereads the store.
  ASSERT_EQ(mendaro::testing::execute(folder.database(),
                                      "CREATE TRIGGER keep BEFORE DELETE ON SCAN BEGIN SELECT RAISE(ABORT, 'kept'); END;"
                                      "INSERT INTO SCAN (text, stamp, flag) VALUES ('from elsewhere', 0, 0)"),
            SQLITE_OK);

  Log::Capture log;
  ASSERT_TRUE(table()->tapDeleteButton(IndexPath{0, 0}));
  EXPECT_EQ(storedTexts(), (std::vector<std::string>{"one", "two", "from elsewhere"}));
  // After the refusal the rows show the store's contents, including the outside row, newest first.
  EXPECT_EQ(rowTexts(), (std::vector<std::string>{"from elsewhere", "two", "one"}));
  // No row animation was started for the refused delete.
  EXPECT_TRUE(table()->deletions().empty());
  EXPECT_EQ(log.lines(), std::vector<std::string>{"database alert:kept"});
}

TEST_F(ArchiveControllerTest, EditModeHidesDateAndTimeAndGivesTheTextTheirRoom) {
  store().addScanWithText("entry", nullptr, 0);
  showList();
  const auto cell = row(0);
  const auto outside = [&] {
    EXPECT_EQ(cell->imageView()->frame(), (Rect{{2, 2}, {40, 40}}));
    // The text takes the width left of the 52-point column holding time and date: 320 − 96 = 224.
    EXPECT_EQ(cell->textView()->frame(), (Rect{{44, 2}, {320 - 96, 40}}));
    EXPECT_EQ(cell->timeView()->frame(), (Rect{{320 - 52, 2}, {50, 20}}));
    EXPECT_EQ(cell->dateView()->frame(), (Rect{{320 - 52, 20}, {50, 20}}));
    EXPECT_EQ(cell->timeView()->alpha(), 1);
    EXPECT_EQ(cell->dateView()->alpha(), 1);
  };
  outside();

  ASSERT_TRUE(list->editButtonItem()->tap());
  EXPECT_EQ(list->editButtonItem()->title(), "Done");
  EXPECT_TRUE(cell->isEditing());
  // Editing shifts the icon to x 12 and lets the text run to the right edge, 320 − 54 = 266 wide,
  // while time and date fade to alpha 0.
  EXPECT_EQ(cell->imageView()->frame(), (Rect{{12, 2}, {40, 40}}));
  EXPECT_EQ(cell->textView()->frame(), (Rect{{54, 2}, {320 - 54, 40}}));
  EXPECT_EQ(cell->timeView()->alpha(), 0);
  EXPECT_EQ(cell->dateView()->alpha(), 0);

  // A second tap leaves edit mode and restores every frame and alpha.
  ASSERT_TRUE(list->editButtonItem()->tap());
  outside();
}

TEST_F(ArchiveControllerTest, SelectingARowOpensThatEntrysResultScreenParsedAfresh) {
  for (const char* text : {"one", "http://example.com/two", "three"}) store().addScanWithText(text, nullptr, 0);
  showList();

  // Row 1 of three holds ident 2, the web address.
  ASSERT_TRUE(table()->tapRow(IndexPath{0, 1}));
  const auto screen = std::dynamic_pointer_cast<ScanViewController>(navigation->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->scan()->ident(), 2);
  ASSERT_TRUE(screen->result());
  // The screen parses the entry again: the result is a different object of the same class.
  EXPECT_NE(screen->result(), row(1)->result()) << "parsed again, not the row's own result";
  EXPECT_EQ(screen->result()->className(), row(1)->result()->className());
  EXPECT_EQ(screen->result()->stringForDisplay(), "http://example.com/two");
  ASSERT_FALSE(application().transitions().empty());
  EXPECT_TRUE(application().transitions().back().animated);
  // The selection stays while the result screen is pushed.
  EXPECT_EQ(table()->indexPathForSelectedRow(), (IndexPath{0, 1}));

  loop().advance(ViewController::kTransitionDuration);
  navigation->popViewControllerAnimated(true);
  // It is cleared as the pop begins, before the transition has run.
  EXPECT_FALSE(table()->indexPathForSelectedRow()) << "cleared as the list comes back";
}

TEST_F(ArchiveControllerTest, AnEmptyHistoryShowsAnEmptyListInBothSegments) {
  showList();
  EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
  ASSERT_TRUE(segments()->tapSegment(1));
  EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
  // With no rows, both taps answer false.
  EXPECT_FALSE(table()->tapRow(IndexPath{0, 0}));
  EXPECT_FALSE(table()->tapDeleteButton(IndexPath{0, 0}));
}

TEST_F(ArchiveControllerTest, RowsAreReusedAndARowParsesOnlyWhenGivenAnotherEntry) {
  for (const char* text : {"one", "two"}) store().addScanWithText(text, nullptr, 0);
  showList();
  const auto first = row(0);
  const auto result = first->result();
  // Giving a row its own entry again keeps its parsed result; only a different entry makes it
  // parse again.
  first->setScan(first->scan());
  EXPECT_EQ(first->result(), result);

  store().addScanWithText("three", nullptr, 0);
  // The new entry shows only after the list is hidden and shown again.
  goAwayAndBack();
  EXPECT_EQ(rowTexts(), (std::vector<std::string>{"three", "two", "one"}));
  // One of the original rows is handed back and used again, though which row index it lands on is
  // not fixed.
  EXPECT_TRUE(row(0) == first || row(1) == first) << "a row handed back is used again";
}

}  // namespace
}  // namespace mendaro
