/*
 * Tests that a MonthCalendarViewController lays out its MonthGridView, finds today, moves between
 * months and keeps its day list in step with a CalendarDataSourceDouble. Each test fixes the clock
 * with Date::setFixedNow, sets the zone and locale with DeviceSettings, shows a calendar on the
 * double and then checks the tiles, the table rows and the double's recorded calls ("present",
 * "marked", "remove", "load"). Days are marked only after source->answer(), so the tests show,
 * then answer, then look. TearDown clears the fixed clock for the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CalendarDataSourceDouble.h"
#include "DeviceSettings.h"
#include "UiTestSupport.h"
#include "platform/eventkit/MonthCalendarViewController.h"
#include "platform/eventkit/MonthGridView.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace platform::eventkit {
namespace {

using foundation::CalendarDay;
using foundation::Date;
using korvix::testing::CalendarDataSourceDouble;
using korvix::testing::DeviceSettings;
using Calls = std::vector<std::string>;

// Counts whole days since the epoch through sys_days, then adds the time of day in seconds. For
// example, utc(1970, 1, 2, 1) gives 86400 + 3600 = 90000.
Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  using namespace std::chrono;
  const sys_days days{std::chrono::year{year} / month / day};
  return Date(static_cast<double>(duration_cast<seconds>(days.time_since_epoch()).count()) + hour * 3600 +
              minute * 60 + second);
}

// Uses the double's own formatter, so expected strings match its recorded calls character for
// character.
std::string range(Date from, Date to) { return CalendarDataSourceDouble::range(from, to); }
// A day's range as the double writes it in "load" calls, from the day's first moment to its last
// second.
std::string dayRange(const CalendarDay& day) { return range(day.start(), day.end()); }

class MonthCalendarTest : public korvix::testing::UiTest {
 protected:
  // Clears the fixed clock before the base teardown, so no later test inherits a frozen now.
  void TearDown() override {
    Date::setFixedNow(std::nullopt);
    UiTest::TearDown();
  }

  // A calendar on screen, on the month of `now`, with the double as its data source.
  void showCalendar(Date now) {
    // The clock is fixed before the controller is built, so today is worked out from this value.
    Date::setFixedNow(now);
    calendar = std::make_shared<MonthCalendarViewController>();
    calendar->setDataSource(source);
    show(calendar);
  }

  // Reads the titles of section 0 through the table's own cell path; the result is empty when the
  // selected day has no items.
  std::vector<std::string> rows() {
    std::vector<std::string> titles;
    auto table = calendar->tableView();
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
      titles.push_back(table->cellForRowAtIndexPath({0, row})->textLabel()->text());
    }
    return titles;
  }

  // Keeps grid order, so the expected vectors list days first tile to last. The lambdas below
  // capture nothing, which lets them convert to this function pointer.
  std::vector<CalendarDay> days(bool (*which)(const DayTile&)) {
    std::vector<CalendarDay> found;
    for (const auto& tile : calendar->monthView()->tiles()) {
      if (which(tile)) found.push_back(tile.day);
    }
    return found;
  }
  std::vector<CalendarDay> markedDays() {
    return days([](const DayTile& tile) { return tile.marked; });
  }
  // Gives nullopt unless exactly one tile is selected, so two selected tiles fail the comparison
  // instead of one of them being picked.
  std::optional<CalendarDay> selectedTile() {
    const auto selected = days([](const DayTile& tile) { return tile.selected; });
    if (selected.size() != 1) return std::nullopt;
    return selected.front();
  }

  // One double per test, shared with the controller. Tests load its events beforehand and clear or
  // read its calls afterwards.
  std::shared_ptr<CalendarDataSourceDouble> source = std::make_shared<CalendarDataSourceDouble>();
  std::shared_ptr<MonthCalendarViewController> calendar;
};

// The expected shape of one shown month: its first and last tiles and its row count.
struct GridCase {
  CalendarDay month;
  CalendarDay firstTile;
  CalendarDay lastTile;
  int weeks;
};

TEST_F(MonthCalendarTest, TheGridHoldsTheWholeWeeksOfTheMonth) {
  DeviceSettings device("UTC", "en_US");
  // Months beginning on each weekday, a February of exactly four weeks and a leap one.
  const GridCase cases[] = {
      {{2026, 2, 1}, {2026, 2, 1}, {2026, 2, 28}, 4},     // Sunday, 28 days: no neighbour days
      {{2026, 6, 1}, {2026, 5, 31}, {2026, 7, 4}, 5},     // Monday
      {{2026, 9, 1}, {2026, 8, 30}, {2026, 10, 3}, 5},    // Tuesday
      {{2026, 4, 1}, {2026, 3, 29}, {2026, 5, 2}, 5},     // Wednesday
      {{2026, 10, 1}, {2026, 9, 27}, {2026, 10, 31}, 5},  // Thursday, ends on a Saturday
      {{2027, 1, 1}, {2026, 12, 27}, {2027, 2, 6}, 6},    // Friday, across the year
      {{2026, 8, 1}, {2026, 7, 26}, {2026, 9, 5}, 6},     // Saturday
      {{2028, 2, 1}, {2028, 1, 30}, {2028, 3, 4}, 5},     // a leap February
  };
  // Each pass builds a new calendar. After the loop the calendar is the last case's, February
  // 2028, which is why the titles below read that month.
  for (const auto& [month, firstTile, lastTile, weeks] : cases) {
    SCOPED_TRACE(month.toString());
    showCalendar(month.start());
    const auto grid = calendar->monthView();
    ASSERT_EQ(grid->numberOfWeeks(), weeks);
    const auto& tiles = grid->tiles();
    EXPECT_EQ(tiles.front().day, firstTile);
    EXPECT_EQ(tiles.back().day, lastTile);
    for (std::size_t index = 0; index < tiles.size(); ++index) {
      // Tiles are consecutive days with no gaps, starting at the first tile.
      EXPECT_EQ(tiles[index].day, firstTile.addingDays(static_cast<int>(index)));
      // In en_US weekday 1 is Sunday, so index 8 must be a Monday (8 % 7 + 1 = 2).
      EXPECT_EQ(tiles[index].day.weekday(), static_cast<int>(index % 7) + 1);  // Sunday first
      EXPECT_EQ(tiles[index].inShownMonth, tiles[index].day.isSameMonth(month));
      EXPECT_EQ(tiles[index].dayNumber(), tiles[index].day.day);
    }
    EXPECT_EQ(calendar->shownMonth(), month);
    EXPECT_EQ(calendar->rangeStart(), firstTile.start());
    // The range ends one second before the day after the last tile. For February 2026 that is 1
    // March 00:00 minus 1, which is 28 February 23:59:59 UTC.
    EXPECT_EQ(calendar->rangeEnd().timeIntervalSince1970(), lastTile.addingDays(1).start().timeIntervalSince1970() - 1);
  }
  EXPECT_EQ(calendar->monthView()->weekdaySymbols(),
            (std::vector<std::string>{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"}));
  EXPECT_EQ(calendar->monthTitle(), "February 2028");
  EXPECT_EQ(calendar->monthView()->monthTitle(), "February 2028");
}

TEST_F(MonthCalendarTest, ALocaleThatBeginsWeeksOnMondayGetsMondayColumnsFirst) {
  DeviceSettings device("UTC", "de_DE");
  showCalendar(utc(2026, 2, 10));
  const auto& tiles = calendar->monthView()->tiles();
  // 1 February 2026 is a Sunday. With Monday columns the grid starts on Monday 26 January and ends
  // on Sunday 1 March.
  EXPECT_EQ(tiles.front().day, (CalendarDay{2026, 1, 26}));
  EXPECT_EQ(tiles.back().day, (CalendarDay{2026, 3, 1}));
  EXPECT_EQ(calendar->monthView()->weekdaySymbols().front(), "Mo.");  // the locale's own short name
}

// Expected epoch seconds for each zone. The gaps show the offsets: Los Angeles starts 61200 s (17
// h) after Tokyo, and Berlin 28800 s (8 h) after Tokyo.
struct ZoneCase {
  const char* zone;
  long long start;  // 2026-11-29 00:00:00 there
  long long end;    // 2027-01-02 23:59:59 there
  long long marchStart;  // 2026-03-01 00:00:00 there
  // In April the Los Angeles end is 16 h after Tokyo's instead of 17 h, because the summer offset
  // has taken effect.
  long long aprilEnd;    // 2026-04-04 23:59:59 there, after the change to summer time
};

TEST_F(MonthCalendarTest, TheRangeRunsFromTheFirstMomentToTheLastSecondInTheDevicesZone) {
  const ZoneCase cases[] = {
      {"Asia/Tokyo", 1795878000, 1798901999, 1772290800, 1775314799},           // east of GMT
      {"America/Los_Angeles", 1795939200, 1798963199, 1772352000, 1775372399},  // west of GMT
      {"Europe/Berlin", 1795906800, 1798930799, 1772319600, 1775339999},
  };
  for (const auto& zone : cases) {
    SCOPED_TRACE(zone.zone);
    DeviceSettings device(zone.zone, "en_US");
    // Clears the calls so that front() is this pass's first request.
    source->calls.clear();
    // Noon UTC on 15 December is still 15 December in all three zones, so December is shown and
    // its grid runs from 29 November to 2 January.
    showCalendar(utc(2026, 12, 15, 12));
    EXPECT_EQ(calendar->rangeStart().timeIntervalSince1970(), zone.start);
    EXPECT_EQ(calendar->rangeEnd().timeIntervalSince1970(), zone.end);
    ASSERT_FALSE(source->calls.empty());
    EXPECT_EQ(source->calls.front(), "present " + std::to_string(zone.start) + ".." + std::to_string(zone.end));

    // March 2026 starts on a Sunday, so the grid runs from 1 March to 4 April and crosses the
    // change to summer time.
    calendar->showAndSelectDate(utc(2026, 3, 15, 12));
    EXPECT_EQ(calendar->rangeStart().timeIntervalSince1970(), zone.marchStart);
    EXPECT_EQ(calendar->rangeEnd().timeIntervalSince1970(), zone.aprilEnd);
  }
}

TEST_F(MonthCalendarTest, TodayIsTheDevicesDayAndSelectedAtStart) {
  // 23:30 on Christmas Eve in London is Christmas morning in Tokyo and still the 24th in
  // Los Angeles; on New Year's Eve, Tokyo is in the next year's January already.
  struct Case {
    const char* zone;
    Date now;
    CalendarDay today;
  };
  const Case cases[] = {
      {"Asia/Tokyo", utc(2026, 12, 24, 23, 30), {2026, 12, 25}},
      {"America/Los_Angeles", utc(2026, 12, 24, 23, 30), {2026, 12, 24}},
      {"Asia/Tokyo", utc(2026, 12, 31, 23, 30), {2027, 1, 1}},
      {"America/Los_Angeles", utc(2027, 1, 1, 7, 30), {2026, 12, 31}},
  };
  for (const auto& [zone, now, today] : cases) {
    SCOPED_TRACE(std::string(zone) + " " + today.toString());
    DeviceSettings device(zone, "en_US");
    showCalendar(now);
    // The shown month follows the device's day, not UTC's. The last case, 07:30 UTC on New Year's
    // Day, is still December in Los Angeles.
    EXPECT_EQ(calendar->shownMonth(), today.firstOfMonth());
    EXPECT_EQ(calendar->selectedDay(), today);
    EXPECT_EQ(selectedTile(), today);
    // Exactly one tile carries the today flag.
    EXPECT_EQ(days([](const DayTile& tile) { return tile.today; }), std::vector<CalendarDay>{today});
    // The selected date is the start of today in the device's zone, not the fixed now.
    EXPECT_EQ(calendar->selectedDate(), today.start());
  }
}

TEST_F(MonthCalendarTest, AnsweredRangesMarkTheirDaysAndListTheSelectedDaysItems) {
  DeviceSettings device("Europe/Berlin", "en_US");
  const CalendarDay firstTile{2026, 11, 29};
  const CalendarDay lastTile{2027, 1, 2};
  // The boundary events test edges: one second before the start of the 24th falls on the 23rd, the
  // last tile's final second is inside the range, and one second later is outside it.
  source->events = {
      {CalendarDay{2026, 12, 24}.start(), "Christmas Eve"},
      {Date(CalendarDay{2026, 12, 24}.start().timeIntervalSince1970() + 3600), "Carols"},
      {Date(CalendarDay{2026, 12, 24}.start().timeIntervalSince1970() - 1), "Night before"},  // on the 23rd
      {firstTile.start(), "First tile"},          // a neighbour day, in the range
      {lastTile.end(), "Last second"},            // the range's very end
      {Date(lastTile.end().timeIntervalSince1970() + 1), "A second later"},  // outside
  };
  showCalendar(utc(2026, 12, 15, 12));
  const auto rangeText = range(firstTile.start(), lastTile.end());
  // Showing makes three calls in order: ask for the grid's range, clear the list, then load
  // today's day.
  EXPECT_EQ(source->calls, (Calls{"present " + rangeText, "remove", "load " + dayRange({2026, 12, 15})}));
  EXPECT_TRUE(markedDays().empty());  // nothing before the answer
  EXPECT_TRUE(rows().empty());

  source->calls.clear();
  // Answering makes the calendar mark days and reload the selected day, shown by "marked" followed
  // by the same "remove" and "load".
  source->answer();
  EXPECT_EQ(source->calls, (Calls{"marked " + rangeText, "remove", "load " + dayRange({2026, 12, 15})}));
  // The 24th holds two events but is listed once, in grid order with the neighbour tiles at both
  // ends.
  EXPECT_EQ(markedDays(), (std::vector<CalendarDay>{firstTile, {2026, 12, 23}, {2026, 12, 24}, lastTile}));

  // A person picks a marked day, then an empty one.
  source->calls.clear();
  // A tap inside the shown month reloads only the list: "remove" and "load" with no new "present".
  ASSERT_TRUE(calendar->monthView()->tapDay({2026, 12, 24}));
  EXPECT_EQ(source->calls, (Calls{"remove", "load " + dayRange({2026, 12, 24})}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Christmas Eve", "Carols"}));
  EXPECT_EQ(selectedTile(), (CalendarDay{2026, 12, 24}));
  EXPECT_EQ(calendar->selectedDay(), (CalendarDay{2026, 12, 24}));
  ASSERT_TRUE(calendar->monthView()->tapDay({2026, 12, 22}));
  EXPECT_TRUE(rows().empty());
  // A day with no tile on the grid gives false.
  EXPECT_FALSE(calendar->monthView()->tapDay({2027, 3, 1}));  // not on show
}

TEST_F(MonthCalendarTest, MovingMonthsAsksForTheNewRangeAndSelectsADayOfIt) {
  DeviceSettings device("UTC", "en_US");
  // The 5 January event lies outside December's grid, which ends on 2 January, so only one day is
  // marked.
  source->events = {{utc(2026, 12, 24, 10), "Christmas Eve"}, {utc(2027, 1, 5, 10), "Epiphany eve"}};
  showCalendar(utc(2026, 12, 15, 12));
  source->answer();
  ASSERT_EQ(markedDays().size(), 1u);

  source->calls.clear();
  calendar->monthView()->tapFollowingMonthButton();
  EXPECT_EQ(calendar->shownMonth(), (CalendarDay{2027, 1, 1}));
  // January holds no today, so its first day is selected.
  EXPECT_EQ(calendar->selectedDay(), (CalendarDay{2027, 1, 1}));  // no today in it: its first day
  EXPECT_TRUE(markedDays().empty());  // the old marks go with the old range
  // January 2027 starts on a Friday, so its grid spans six weeks, from 27 December to 6 February.
  const auto january = range(CalendarDay{2026, 12, 27}.start(), CalendarDay{2027, 2, 6}.end());
  EXPECT_EQ(source->calls, (Calls{"present " + january, "remove", "load " + dayRange({2027, 1, 1})}));
  source->answer();
  // The 24 December event lies before the first tile, 27 December, so it is not marked.
  EXPECT_EQ(markedDays(), (std::vector<CalendarDay>{{2027, 1, 5}}));  // the December tiles hold none

  calendar->showPreviousMonth();
  EXPECT_EQ(calendar->shownMonth(), (CalendarDay{2026, 12, 1}));
  // Back in today's month, today is selected again instead of the month's first day.
  EXPECT_EQ(calendar->selectedDay(), (CalendarDay{2026, 12, 15}));  // today's month: today

  // A neighbour month's tile takes the calendar to its month.
  source->answer();
  source->calls.clear();
  // 2 January is a neighbour tile of December's grid. Tapping it moves to January and issues a
  // fresh "present".
  ASSERT_TRUE(calendar->monthView()->tapDay({2027, 1, 2}));
  EXPECT_EQ(calendar->shownMonth(), (CalendarDay{2027, 1, 1}));
  EXPECT_EQ(calendar->selectedDay(), (CalendarDay{2027, 1, 2}));
  EXPECT_EQ(source->calls.front(), "present " + january);
}

TEST_F(MonthCalendarTest, ShowAndSelectDateMovesAcrossYearsAndAsksAgain) {
  DeviceSettings device("America/Los_Angeles", "en_US");
  showCalendar(utc(2026, 12, 15, 12));
  struct Case {
    Date date;
    CalendarDay day;
  };
  const Case cases[] = {
      {utc(2028, 2, 29, 20), {2028, 2, 29}},  // two years on, a leap day
      {utc(2025, 1, 1, 5), {2024, 12, 31}},   // back, and a day earlier there than in London
      {utc(2024, 12, 31, 20), {2024, 12, 31}},  // the same month: the range is asked for again
  };
  for (const auto& [date, day] : cases) {
    SCOPED_TRACE(day.toString());
    source->calls.clear();
    calendar->showAndSelectDate(date);
    EXPECT_EQ(calendar->shownMonth(), day.firstOfMonth());
    EXPECT_EQ(calendar->selectedDay(), day);
    EXPECT_EQ(selectedTile(), day);
    ASSERT_FALSE(source->calls.empty());
    EXPECT_EQ(source->calls.front(), "present " + range(calendar->rangeStart(), calendar->rangeEnd()));
  }
  // A day that no month shows leaves the calendar as it is.
  EXPECT_FALSE(calendar->selectDay({2026, 2, 30}));
  EXPECT_EQ(calendar->selectedDay(), (CalendarDay{2024, 12, 31}));
  // A day far off, reached without showing the months between.
  source->calls.clear();
  ASSERT_TRUE(calendar->monthView()->moveToDay({2031, 7, 4}));
  EXPECT_EQ(calendar->shownMonth(), (CalendarDay{2031, 7, 1}));
  // The jump makes exactly one range request, not one for each month in between.
  EXPECT_EQ(std::count_if(source->calls.begin(), source->calls.end(),
                          [](const std::string& call) { return call.starts_with("present"); }),
            1);
}

TEST_F(MonthCalendarTest, TheChangedNotificationAsksForTheRangeAgain) {
  DeviceSettings device("UTC", "en_US");
  showCalendar(utc(2026, 12, 15, 12));
  source->answer();
  ASSERT_TRUE(markedDays().empty());

  source->events.push_back({utc(2026, 12, 20, 9), "Added elsewhere"});
  source->calls.clear();
  // The change notification makes the calendar ask again for the range it is already showing.
  foundation::NotificationCenter::defaultCenter().postNotificationName(CalendarDataSource::kChangedNotification);
  ASSERT_FALSE(source->calls.empty());
  EXPECT_EQ(source->calls.front(), "present " + range(calendar->rangeStart(), calendar->rangeEnd()));
  source->answer();
  EXPECT_EQ(markedDays(), (std::vector<CalendarDay>{{2026, 12, 20}}));

  // A calendar that is gone hears nothing more.
  std::weak_ptr<MonthCalendarViewController> watch = calendar;
  // Showing another screen drops the view hierarchy's hold on the calendar. The test's own pointer
  // is then reset, and the loop runs until idle so deferred releases finish.
  show(screen("other"));
  calendar.reset();
  loop().runUntilIdle();
  // This assertion confirms the controller is really gone, so the silence checked below comes from
  // its destruction.
  ASSERT_TRUE(watch.expired());
  source->calls.clear();
  foundation::NotificationCenter::defaultCenter().postNotificationName(CalendarDataSource::kChangedNotification);
  EXPECT_TRUE(source->calls.empty());
}

TEST_F(MonthCalendarTest, TheListHasTheCalendarsDataSourceAndDelegate) {
  DeviceSettings device("UTC", "en_US");
  // A local delegate that records the row of each selection.
  struct Delegate : ui::TableViewDelegate {
    std::vector<int> selected;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override { selected.push_back(path.row); }
  };
  auto delegate = std::make_shared<Delegate>();
  source->events = {{utc(2026, 12, 15, 9), "Morning"}, {utc(2026, 12, 15, 18), "Evening"}};
  // This setup is done by hand to check the order of calls: the delegate is set first, and the
  // data source only after construction.
  Date::setFixedNow(utc(2026, 12, 15, 12));
  calendar = std::make_shared<MonthCalendarViewController>();
  calendar->setDelegate(delegate);
  EXPECT_TRUE(source->calls.empty());  // nothing is asked before the view loads
  calendar->setDataSource(source);
  show(calendar);
  source->answer();
  EXPECT_EQ(rows(), (std::vector<std::string>{"Morning", "Evening"}));
  // A tapped row is passed to the calendar's delegate with its row index, here 1.
  EXPECT_TRUE(calendar->tableView()->tapRow({0, 1}));
  EXPECT_EQ(delegate->selected, std::vector<int>{1});
  // The getters give back the same shared objects that were set.
  EXPECT_EQ(calendar->dataSource(), source);
  EXPECT_EQ(calendar->delegate(), delegate);
}

}  // namespace
}  // namespace platform::eventkit
