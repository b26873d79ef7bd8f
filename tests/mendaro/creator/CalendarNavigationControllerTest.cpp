// The calendar event picker, presented from the More tab as a person opens it, over the
// device's event store in the test's data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../LaunchedAppTest.h"
#include "DeviceSettings.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/creator/CalendarNavigationController.h"
#include "mendaro/creator/EventKitDataSource.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/parsed/EventParsedResult.h"
#include "mendaro/results/text/MyHelper.h"
#include "platform/eventkit/EventStore.h"
#include "platform/eventkit/EventViewController.h"
#include "platform/eventkit/MonthCalendarViewController.h"
#include "platform/eventkit/MonthGridView.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace mendaro {
namespace {

namespace eventkit = platform::eventkit;
using eventkit::AuthorizationStatus;
using eventkit::Event;
using eventkit::EventStore;
using platform::foundation::CalendarDay;
using platform::foundation::Date;
using platform::foundation::Log;
using platform::ui::ViewController;
using Titles = std::vector<std::string>;

// Turns a calendar date and time in UTC into a Date by counting whole days since 1970 through
// std::chrono and adding the hours, minutes and seconds; for example, utc(1970, 1, 2, 1) is 86400
// + 3600 = 90000 seconds.
Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  using namespace std::chrono;
  const sys_days days{std::chrono::year{year} / month / day};
  return Date(static_cast<double>(duration_cast<seconds>(days.time_since_epoch()).count()) + hour * 3600 +
              minute * 60 + second);
}

// Fixture with the More tab shown, "now" fixed at 24 December 2026 09:00 UTC, calendar access
// granted, and three events: two on the 24th and one running from the 23rd into the 24th.
class CalendarNavigationControllerTest : public testing::MoreTabTest {
 protected:
  void SetUp() override {
    MoreTabTest::SetUp();
    // Fixing "now" makes the picker's today, and so its first month and selected day, 24 December
    // 2026.
    Date::setFixedNow(utc(2026, 12, 24, 9));
    EventStore::setAuthorizationStatus(AuthorizationStatus::Authorized);
    // Dinner is saved before Lunch; the rows checked later list Lunch first, so the picker orders
    // rows by start time, not by the order of saving.
    add("Dinner", utc(2026, 12, 24, 19), utc(2026, 12, 24, 22));
    add("Lunch", utc(2026, 12, 24, 12), utc(2026, 12, 24, 13));
    add("Overnight", utc(2026, 12, 23, 22), utc(2026, 12, 24, 2));
    // Lets work posted by the saves run before any test presents the picker.
    loop().runUntilIdle();
  }
  void TearDown() override {
    // The picker is released before the More tab and the application are torn down.
    picker.reset();
    MoreTabTest::TearDown();
    // Waits for released queues after teardown, then clears the fixed time so later tests see the
    // real clock.
    platform::foundation::DispatchQueue::waitForReleasedQueues();
    Date::setFixedNow(std::nullopt);
  }

  // Saved through a store object of its own, as another application would.
  static void add(const std::string& title, Date start, Date end) {
    // Each event is saved through a new store object; ASSERT_FALSE expects saveEvent's result to
    // be false, and a failure returns only from add.
    const auto store = EventStore::create();
    auto event = Event::eventWithEventStore(store);
    event->setTitle(title);
    event->setStartDate(start);
    event->setEndDate(end);
    // Every event has a location with a semicolon, which appears as "\;" in the stored event text.
    event->setLocation("Hall; room 2");
    ASSERT_FALSE(store->saveEvent(event, eventkit::Span::ThisEvent));
  }

  // Made as the More tab makes it; `hold` keeps its fetches waiting on their queue.
  void present(bool hold = false) {
    picker = CalendarNavigationController::initCalendar();
    // With hold set, the data source's queue is suspended before presentation, so the
    // presentation's fetch stays pending until the test resumes the queue itself.
    if (hold) picker->dataSource()->eventStoreQueue().suspend();
    presentFromMoreTab(picker);
    if (!hold) settle();
  }
  // The fetches run and hand back.
  void settle() {
    // Drain runs the queued fetches; running the loop until idle then delivers their results to
    // the screens.
    picker->dataSource()->eventStoreQueue().drain();
    loop().runUntilIdle();
  }

  std::shared_ptr<eventkit::MonthCalendarViewController> calendar() const { return picker->monthCalendar(); }
  // Titles of the list's section 0 rows, in the order shown.
  Titles rows() const {
    Titles titles;
    const auto table = calendar()->tableView();
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
      titles.push_back(table->cellForRowAtIndexPath({0, row})->textLabel()->text());
    }
    return titles;
  }
  // Days with a mark in the month grid, as "YYYY-MM-DD" strings in tile order.
  std::vector<std::string> markedDays() const {
    std::vector<std::string> days;
    for (const auto& tile : calendar()->monthView()->tiles()) {
      if (tile.marked) days.push_back(tile.day.toString());
    }
    return days;
  }
  std::vector<std::shared_ptr<Scan>> entries() { return Database::sharedDatabase()->scans(0); }

  // The device runs in UTC, so day boundaries in the picker match the utc() helper.
  korvix::testing::DeviceSettings device{"UTC", "en_US"};
  std::shared_ptr<CalendarNavigationController> picker;
};

TEST_F(CalendarNavigationControllerTest, TheMonthMarksDaysWithEventsAndListsTheSelectedDaysEvents) {
  Log::Capture log;
  present();
  EXPECT_EQ(calendar()->title(), "Calendar");
  EXPECT_EQ(calendar()->navigationItem().rightBarButtonItem()->title(), "Today");

  EXPECT_EQ(markedDays(), (std::vector<std::string>{"2026-12-23", "2026-12-24"}));
  EXPECT_EQ(calendar()->selectedDay().toString(), "2026-12-24");
  // The night that began the day before is not one of the day's events.
  EXPECT_EQ(rows(), (Titles{"Lunch", "Dinner"}));
  // The first row, Lunch, shows a disclosure indicator.
  const auto first = calendar()->tableView()->cellForRowAtIndexPath({0, 0});
  EXPECT_EQ(first->accessoryType(), platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);

  // Exactly one log line, from the presentation's fetch, which found all three events, including
  // the one that starts on the 23rd.
  ASSERT_EQ(log.lines().size(), 1U);
  EXPECT_TRUE(log.lines()[0].starts_with("Fetched 3 events in ")) << log.lines()[0];
  EXPECT_TRUE(log.lines()[0].ends_with(" seconds")) << log.lines()[0];

  // selectDay returns true when the day can be chosen; picking the 23rd lists only the event that
  // starts on it.
  ASSERT_TRUE(calendar()->selectDay(*CalendarDay::fromString("2026-12-23")));
  EXPECT_EQ(rows(), Titles{"Overnight"});
  ASSERT_TRUE(calendar()->selectDay(*CalendarDay::fromString("2026-12-25")));
  EXPECT_TRUE(rows().empty());

  // Today comes back from another month.
  calendar()->showFollowingMonth();
  // The following month's fetch runs; none of the fixture events start in that month's grid.
  settle();
  EXPECT_TRUE(markedDays().empty());
  // The Today button brings back December with the 24th selected, after its fetch settles.
  ASSERT_TRUE(calendar()->navigationItem().rightBarButtonItem()->tap());
  settle();
  EXPECT_EQ(calendar()->shownMonth().toString(), "2026-12-01");
  EXPECT_EQ(calendar()->selectedDay().toString(), "2026-12-24");
  EXPECT_EQ(rows(), (Titles{"Lunch", "Dinner"}));
}

// A shown day marks events that start anywhere from its first moment up to the end of its last
// second; how long an event lasts, even zero seconds, does not matter.
TEST_F(CalendarNavigationControllerTest, EveryShownDayMarksTheEventsThatStartOnItToItsLastSecond) {
  // December 2026 shows from Sunday 29 November to Saturday 2 January.
  add("First moment", utc(2026, 11, 29), utc(2026, 11, 29, 1));
  add("Last second", utc(2027, 1, 2, 23, 59, 59), utc(2027, 1, 3, 1));
  add("Last second, no length", utc(2027, 1, 2, 23, 59, 59), utc(2027, 1, 2, 23, 59, 59));
  // Starts at 23:59:59.5 on the 25th and still marks the 25th, so a day's end includes the
  // fraction of its last second; the event ends on the 26th, which stays unmarked.
  add("Half a second later", Date(utc(2026, 12, 25, 23, 59, 59).timeIntervalSince1970() + 0.5),
      utc(2026, 12, 26, 1));
  // Just outside: neither marks a shown day.
  add("Day before", utc(2026, 11, 28, 23, 59, 59), utc(2026, 11, 29, 1));
  add("Day after", utc(2027, 1, 3), utc(2027, 1, 3, 1));
  loop().runUntilIdle();
  present();
  // The 29th of November and the 2nd of January mark because they are the first and last shown
  // days; the 28th and the 3rd of January are outside the grid.
  EXPECT_EQ(markedDays(),
            (std::vector<std::string>{"2026-11-29", "2026-12-23", "2026-12-24", "2026-12-25", "2027-01-02"}));

  ASSERT_TRUE(calendar()->selectDay(*CalendarDay::fromString("2026-12-25")));
  EXPECT_EQ(rows(), Titles{"Half a second later"});
  // The last shown day is January's: picking it shows that month, with its events.
  ASSERT_TRUE(calendar()->selectDay(*CalendarDay::fromString("2027-01-02")));
  // Picking the 2nd of January moves the picker to January, whose fetch must run before its rows
  // appear.
  settle();
  // The zero-length event is listed next to the one that starts at the same second.
  EXPECT_EQ(rows(), (Titles{"Last second", "Last second, no length"}));
}

TEST_F(CalendarNavigationControllerTest, DoneOnAPickedEventStoresItsEventTextAndOpensIt) {
  present();
  // Row 1 is Dinner, because the rows are ordered Lunch, Dinner.
  ASSERT_TRUE(calendar()->tableView()->tapRow({0, 1}));
  loop().advance(ViewController::kTransitionDuration);
  const auto card = std::dynamic_pointer_cast<eventkit::EventViewController>(picker->topViewController());
  ASSERT_TRUE(card);
  ASSERT_TRUE(card->event());
  EXPECT_EQ(card->event()->title(), "Dinner");
  EXPECT_FALSE(card->allowsEditing());
  const auto done = card->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(done);
  EXPECT_EQ(platform::ui::BarButtonItem::name(*done->systemItem()), "Done");

  ASSERT_TRUE(done->tap());
  // Done selects the history tab at once and stores the entry in the same call.
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
  const auto stored = entries();
  ASSERT_EQ(stored.size(), 1U);
  // Times are written in UTC with a trailing Z, lines end in CRLF, and the semicolon in the
  // location is escaped.
  EXPECT_EQ(stored[0]->text(),
            "BEGIN:VEVENT\r\nSUMMARY:Dinner\r\nDTSTART:20261224T190000Z\r\nDTEND:20261224T220000Z\r\n"
            "LOCATION:Hall\\; room 2\r\nEND:VEVENT");

  // Just before kHandOffDelay, the history stack holds only its list.
  loop().advance(AppDelegate::kHandOffDelay - 0.01);
  EXPECT_EQ(history->viewControllers().size(), 1U);
  loop().advance(0.01);
  const auto screen = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
  ASSERT_TRUE(screen);
  // The result screen shows the entry that was stored, matched by ident.
  EXPECT_EQ(screen->scan()->ident(), stored[0]->ident());
  EXPECT_TRUE(std::dynamic_pointer_cast<EventParsedResult>(screen->result()));
  // The picker's dismissal finishes once the transition time has passed.
  loop().advance(ViewController::kTransitionDuration);
  EXPECT_FALSE(moreScreen->modalViewController());
}

TEST_F(CalendarNavigationControllerTest, AnEventTheHistoryCannotKeepIsLoggedAndOpensNothing) {
  // The trigger makes every insert into SCAN fail, so storing the event fails.
  ASSERT_EQ(testing::execute(folder.database(),
                             "CREATE TRIGGER full BEFORE INSERT ON SCAN BEGIN SELECT RAISE(ABORT, 'full'); END"),
            SQLITE_OK);
  present();
  // Row 0 is Lunch.
  ASSERT_TRUE(calendar()->tableView()->tapRow({0, 0}));
  loop().advance(ViewController::kTransitionDuration);
  // The capture starts after presentation, so only the log lines written from Done on are counted.
  Log::Capture log;
  const auto card = picker->topViewController();
  ASSERT_TRUE(card->navigationItem().rightBarButtonItem()->tap());
  loop().advance(1.0);

  expectNoEntryOpened(log, "CalendarNavigationController");
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(moreScreen->modalViewController());
}

// While the queue is held, tapping Today queues a second fetch for the same month next to the
// presentation's fetch.
TEST_F(CalendarNavigationControllerTest, OverlappingFetchesListEachEventOnce) {
  present(true);
  // A second look at the same range before the first fetch has answered.
  ASSERT_TRUE(calendar()->navigationItem().rightBarButtonItem()->tap());
  EXPECT_EQ(picker->dataSource()->eventStoreQueue().pendingCount(), 2U);

  Log::Capture log;
  picker->dataSource()->eventStoreQueue().resume();
  settle();
  // Both fetches log, yet the data source holds the three events once each and the day lists each
  // of them once.
  EXPECT_EQ(log.lines().size(), 2U) << "each fetch still says what it found";
  EXPECT_EQ(picker->dataSource()->events().size(), 3U);
  EXPECT_EQ(rows(), (Titles{"Lunch", "Dinner"}));
  const auto day = *CalendarDay::fromString("2026-12-24");
  EXPECT_EQ(picker->dataSource()->markedDatesFrom(day.start(), day.end()).size(), 2U);
}

TEST_F(CalendarNavigationControllerTest, AChangeOfTheStoreShowsAtOnce) {
  present();
  // Events saved through other store objects after presentation: the loop delivers the store's
  // change, and settle runs the fetch that follows it.
  add("Breakfast", utc(2026, 12, 24, 7), utc(2026, 12, 24, 8));
  add("Boxing Day", utc(2026, 12, 26, 10), utc(2026, 12, 26, 11));
  loop().runUntilIdle();
  settle();
  // Breakfast comes first because rows are ordered by start time; the 26th is now marked.
  EXPECT_EQ(rows(), (Titles{"Breakfast", "Lunch", "Dinner"}));
  EXPECT_EQ(markedDays(), (std::vector<std::string>{"2026-12-23", "2026-12-24", "2026-12-26"}));
}

TEST_F(CalendarNavigationControllerTest, WithAccessRefusedNothingShowsAndCancelStoresNothing) {
  // Access is refused after the fixture granted it, and before the picker is made, so its fetch
  // finds nothing.
  EventStore::setAuthorizationStatus(AuthorizationStatus::Denied);
  present();
  EXPECT_TRUE(markedDays().empty());
  EXPECT_TRUE(rows().empty());

  // Cancel dismisses the picker, stores nothing, and leaves the More tab selected.
  ASSERT_TRUE(calendar()->navigationItem().leftBarButtonItem()->tap());
  loop().advance(1.0);
  EXPECT_FALSE(moreScreen->modalViewController());
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));
}

}  // namespace
}  // namespace mendaro
