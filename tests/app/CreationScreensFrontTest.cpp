// The location form and the calendar event picker as a person uses them from the korvix
// command: what the screens show, and the gestures that drag the pin, pick a day and an
// event, and store the result.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DeviceSettings.h"
#include "FrontTestSupport.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/MainInterface.h"
#include "mendaro/creator/CalendarNavigationController.h"
#include "mendaro/creator/EventKitDataSource.h"
#include "mendaro/creator/GeoCreatorViewController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/services/SharingConfiguration.h"

namespace korvix::app {
namespace {

namespace eventkit = platform::eventkit;
using platform::foundation::Date;

// Builds a Date from a civil day in UTC plus whole hours: sys_days counts days since the epoch,
// those are turned into seconds, and hour * 3600 is added. For example, utc(2026, 12, 24, 9) is
// the midnight of that day plus 32400 seconds. The device's time zone plays no part in this.
Date utc(int year, int month, int day, int hour) {
  using namespace std::chrono;
  const sys_days days{std::chrono::year{year} / month / day};
  return Date(static_cast<double>(duration_cast<seconds>(days.time_since_epoch()).count()) + hour * 3600);
}

// Lines of `text` that begin with `start`.
std::vector<std::string> linesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  std::size_t at = 0;
  // A text ending in '\n' adds no empty last line, because `at` then reaches text.size() and the
  // loop stops. A last line without a break is taken whole through npos.
  while (at < text.size()) {
    const auto end = text.find('\n', at);
    const auto line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.starts_with(start)) found.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return found;
}

// Each test gets a freshly loaded app delegate, launched on the fixture's window and already
// switched to the More tab. TearDown also resets the process-wide state the tests may set: the
// fixed clock and the shared sharing configuration.
class CreationScreensFrontTest : public testing::FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    // Started as the korvix command starts, on this test's window, on the More tab.
    delegate = mendaro::MainInterface::load();
    delegate->setWindow(window_);
    application().setDelegate(delegate);
    ASSERT_TRUE(application().launch());
    // apply returns nullopt when a gesture is accepted and an explanation otherwise, so every
    // gesture here is asserted to succeed.
    ASSERT_EQ(interpreter.apply("tab 5"), std::nullopt);
    loop().runUntilIdle();
  }
  void TearDown() override {
    delegate.reset();
    FrontTest::TearDown();
    // The delegate is released first, so its dispatch queues can be released too. Only then is
    // there a wait for them to finish.
    platform::foundation::DispatchQueue::waitForReleasedQueues();
    platform::services::SharingConfiguration::setSharedConfiguration(nullptr);
    Date::setFixedNow(std::nullopt);
  }
  // What the More tab will do: the screen presented from the tab's first screen.
  void present(const std::shared_ptr<platform::ui::ViewController>& screen) {
    const auto more = std::dynamic_pointer_cast<platform::ui::NavigationController>(
        delegate->tabBarController()->viewControllers().at(mendaro::AppDelegate::kMoreTab));
    more->topViewController()->presentModalViewController(screen, true);
    // The presentation is animated, so the wait lets it finish before anything is rendered or
    // tapped.
    ASSERT_EQ(interpreter.apply("wait 0.3"), std::nullopt);
  }
  // The tests only compare the count before and after a store and read the last entry, so each
  // stored result must add exactly one scan.
  std::vector<std::shared_ptr<mendaro::Scan>> entries() { return mendaro::Database::sharedDatabase()->scans(0); }

  std::shared_ptr<mendaro::AppDelegate> delegate;
  GestureInterpreter interpreter;
};

TEST_F(CreationScreensFrontTest, APersonDropsThePinDragsItAndStoresThePlace) {
  present(NavigationController::initWithRootViewController(mendaro::GeoCreatorViewController::init()));
  // The device location is set before the map settles, and the dropped pin is expected at exactly
  // that point.
  ASSERT_EQ(interpreter.apply("location 35.5 139.25"), std::nullopt);
  ASSERT_EQ(interpreter.apply("wait 0.1"), std::nullopt);
  const auto screen = rendering();
  // Only the navigation bar line starts with "+- [", so this checks its buttons and title alone.
  EXPECT_EQ(linesStarting(screen, "+- ["), std::vector<std::string>{"+- [Cancel] Geo Location [Done]"}) << screen;
  EXPECT_EQ(linesStarting(screen, "| pin:"),
            std::vector<std::string>{"| pin: 35.500000 139.250000 | Drag to Move Pin | 35.500000 139.250000 (draggable)"})
      << screen;
  EXPECT_EQ(linesStarting(screen, "| map:").size(), 1U) << screen;
  EXPECT_NE(screen.find("[Standard] | Satellite | Hybrid"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[Current Location]"), std::string::npos) << screen;

  ASSERT_EQ(interpreter.apply("segment Satellite"), std::nullopt);
  EXPECT_NE(rendering().find("map: satellite"), std::string::npos) << rendering();
  // Dragging the pin replaces the coordinate shown in the pin's callout. The rendering prints it
  // to six decimals.
  ASSERT_EQ(interpreter.apply("drag pin -33.75 151.125"), std::nullopt);
  EXPECT_NE(rendering().find("| Drag to Move Pin | -33.750000 151.125000"), std::string::npos) << rendering();

  const auto before = entries().size();
  ASSERT_EQ(interpreter.apply("button Done"), std::nullopt);
  ASSERT_EQ(interpreter.apply("wait 0.6"), std::nullopt);
  ASSERT_EQ(entries().size(), before + 1);
  // The stored text is a geo URI built from the dragged pin, latitude first, each to six decimals.
  EXPECT_EQ(entries().back()->text(), "geo:-33.750000,151.125000");
  // The history tab shows the new entry as a location.
  EXPECT_NE(rendering().find("Location: -33.750000,151.125000"), std::string::npos) << rendering();
}

TEST_F(CreationScreensFrontTest, APersonPicksADayAndAnEventAndStoresIt) {
  // Zone UTC and a clock fixed at 24 Dec 2026 09:00 make the picker open on December 2026. They
  // also make the event's times come out with a Z suffix.
  korvix::testing::DeviceSettings device("UTC", "en_US");
  Date::setFixedNow(utc(2026, 12, 24, 9));
  eventkit::EventStore::setAuthorizationStatus(eventkit::AuthorizationStatus::Authorized);
  {
    const auto store = eventkit::EventStore::create();
    auto event = eventkit::Event::eventWithEventStore(store);
    event->setTitle("Carol singing");
    event->setStartDate(utc(2026, 12, 20, 18));
    event->setEndDate(utc(2026, 12, 20, 19));
    // The assertion requires saveEvent to return a false value when the save works.
    ASSERT_FALSE(store->saveEvent(event, eventkit::Span::ThisEvent));
  }
  const auto picker = mendaro::CalendarNavigationController::initCalendar();
  present(picker);
  // The data source loads events on its own queue. Draining it, then running the loop once with
  // "wait 0", gets the month's event marks into the rendering.
  picker->dataSource()->eventStoreQueue().drain();
  ASSERT_EQ(interpreter.apply("wait 0"), std::nullopt);

  auto screen = rendering();
  EXPECT_EQ(linesStarting(screen, "+- ["), std::vector<std::string>{"+- [Cancel] Calendar [Today]"}) << screen;
  // The asterisk after 20 marks the day that has an event.
  EXPECT_NE(screen.find(" 20* "), std::string::npos) << screen;

  ASSERT_EQ(interpreter.apply("day 2026-12-20"), std::nullopt);
  screen = rendering();
  EXPECT_NE(screen.find("Carol singing"), std::string::npos) << screen;
  // Row 1 is the only event of the picked day.
  ASSERT_EQ(interpreter.apply("tap row 1"), std::nullopt);
  ASSERT_EQ(interpreter.apply("wait 0.3"), std::nullopt);
  screen = rendering();
  EXPECT_EQ(linesStarting(screen, "+- ["), std::vector<std::string>{"+- [< Back] Event Details [Done]"}) << screen;
  EXPECT_NE(screen.find("Title: Carol singing"), std::string::npos) << screen;

  const auto before = entries().size();
  ASSERT_EQ(interpreter.apply("button Done"), std::nullopt);
  ASSERT_EQ(interpreter.apply("wait 0.6"), std::nullopt);
  ASSERT_EQ(entries().size(), before + 1);
  // The event is stored as a VEVENT with CRLF breaks, with times in UTC: 18:00 on 20 Dec 2026
  // becomes 20261220T180000Z.
  EXPECT_EQ(entries().back()->text(),
            "BEGIN:VEVENT\r\nSUMMARY:Carol singing\r\nDTSTART:20261220T180000Z\r\nDTEND:20261220T190000Z\r\nEND:VEVENT");
}

}  // namespace
}  // namespace korvix::app
