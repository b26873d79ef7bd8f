// The month calendar as the korvix command shows it, and the day and month gestures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CalendarDataSourceDouble.h"
#include "DeviceSettings.h"
#include "FrontTestSupport.h"
#include "app/command/Gesture.h"
#include "platform/eventkit/MonthCalendarViewController.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Date.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

namespace korvix::app {
namespace {

using platform::eventkit::MonthCalendarViewController;
using platform::foundation::CalendarDay;
using platform::foundation::Date;

class CalendarFrontTest : public testing::FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    // Fixing the clock on 15 December 2026 keeps the expected grid stable: that day is bracketed
    // as the selected day and labelled "(today)" on every run.
    Date::setFixedNow(CalendarDay{2026, 12, 15}.start());
    // Carols starts 3600 seconds after Christmas Eve's start, so both fall on the 24th and are
    // listed in that order. New Year falls on 1 January, which December's last grid row shows as
    // "( 1)*".
    source->events = {{CalendarDay{2026, 12, 24}.start(), "Christmas Eve"},
                      {Date(CalendarDay{2026, 12, 24}.start().timeIntervalSince1970() + 3600), "Carols"},
                      {CalendarDay{2026, 12, 25}.start(), "Christmas"},
                      {CalendarDay{2027, 1, 1}.start(), "New Year"}};
    // The navigation controller around the calendar gives the rendering its "+- Calendar" title
    // bar.
    calendar = std::make_shared<MonthCalendarViewController>();
    calendar->setTitle("Calendar");
    calendar->setDataSource(source);
    show(NavigationController::initWithRootViewController(calendar));
    // Without this answer the first rendering would lack the event marks the opening test expects.
    source->answer();
  }
  void TearDown() override {
    // Clearing the fixed clock keeps later tests from inheriting 15 December 2026 as now.
    Date::setFixedNow(std::nullopt);
    FrontTest::TearDown();
  }

  // Builds a fresh interpreter on the shown window for each gesture. It returns the gesture's
  // error text, or nullopt on success, after answering the fetch, even when the gesture failed.
  std::optional<std::string> apply(const std::string& line) {
    GestureInterpreter interpreter(window_);
    auto error = interpreter.apply(line);
    source->answer();  // the fetch comes back
    return error;
  }

  // As a member, this is constructed before SetUp runs, so the Tokyo zone and US English locale
  // are in place before the calendar computes any day.
  korvix::testing::DeviceSettings device{"Asia/Tokyo", "en_US"};
  std::shared_ptr<korvix::testing::CalendarDataSourceDouble> source =
      std::make_shared<korvix::testing::CalendarDataSourceDouble>();
  std::shared_ptr<MonthCalendarViewController> calendar;
};

TEST_F(CalendarFrontTest, TheScreenShowsTheMonthItsMarksTheSelectedDayAndItsItems) {
  // Weeks run Sunday to Saturday. Days of other months are in parentheses, the selected day is in
  // brackets, and a star marks a day with events. December 2026 opens on a Tuesday, so 29 and 30
  // November lead the first row.
  EXPECT_EQ(rendering(),
            "+- Calendar\n"
            "| month: < December 2026 >\n"
            "|  Su   Mo   Tu   We   Th   Fr   Sa\n"
            "| (29) (30)   1    2    3    4    5\n"
            "|   6    7    8    9   10   11   12\n"
            "|  13   14  [15]  16   17   18   19\n"
            "|  20   21   22   23   24*  25*  26\n"
            "|  27   28   29   30   31  ( 1)*( 2)\n"
            "| day: 2026-12-15 (today)\n"
            "| (no rows)\n");

  ASSERT_EQ(apply("day 2026-12-24"), std::nullopt);
  const auto text = rendering();
  // The brackets move from 15 to 24, and the 24th keeps its star right after the closing bracket.
  EXPECT_NE(text.find("|  20   21   22   23  [24]* 25*  26\n"), std::string::npos) << text;
  // Both items of the 24th are listed, numbered in time order.
  EXPECT_NE(text.find("| day: 2026-12-24\n| 1. Christmas Eve\n| 2. Carols\n"), std::string::npos) << text;
}

TEST_F(CalendarFrontTest, DayAndMonthGesturesMoveTheCalendar) {
  ASSERT_EQ(apply("month next"), std::nullopt);
  // The shown month is given as the first day of that month.
  EXPECT_EQ(calendar->shownMonth(), (CalendarDay{2027, 1, 1}));
  EXPECT_NE(rendering().find("| month: < January 2027 >\n"), std::string::npos);
  ASSERT_EQ(apply("month previous"), std::nullopt);
  EXPECT_EQ(calendar->shownMonth(), (CalendarDay{2026, 12, 1}));

  // A day of another month, near or far, is reached by changing month.
  ASSERT_EQ(apply("day 2027-01-01"), std::nullopt);
  EXPECT_EQ(calendar->selectedDay(), (CalendarDay{2027, 1, 1}));
  EXPECT_NE(rendering().find("New Year"), std::string::npos);
  // A day years away also works: the calendar jumps straight to its month, February 2019.
  ASSERT_EQ(apply("day 2019-02-28"), std::nullopt);
  EXPECT_EQ(calendar->shownMonth(), (CalendarDay{2019, 2, 1}));

  struct Case {
    const char* line;
    const char* error;
  };
  // "2026-02-30" is well formed but not a real day, so it is rejected like a word. A gesture with
  // no argument gets its own message.
  const Case cases[] = {
      {"day 2026-02-30", "day: expected a day as in day 2026-12-24, got \"2026-02-30\""},
      {"day tomorrow", "day: expected a day as in day 2026-12-24, got \"tomorrow\""},
      {"day", "day: missing day, as in day 2026-12-24"},
      {"month sideways", "month: expected next or previous, got \"sideways\""},
      {"month", "month: expected next or previous"},
  };
  // The streamed line names the failing case.
  for (const auto& [line, error] : cases) EXPECT_EQ(apply(line), std::optional<std::string>(error)) << line;
  EXPECT_EQ(calendar->shownMonth(), (CalendarDay{2019, 2, 1}));  // unchanged by the errors
}

TEST_F(CalendarFrontTest, WithoutACalendarOnScreenTheGesturesSaySo) {
  // A screen other than the calendar replaces it, so both gestures must report that none is shown.
  show(screen("plain"));
  EXPECT_EQ(apply("day 2026-12-24"), std::optional<std::string>("day: there is no calendar on screen"));
  EXPECT_EQ(apply("month next"), std::optional<std::string>("month: there is no calendar on screen"));
}

}  // namespace
}  // namespace korvix::app
