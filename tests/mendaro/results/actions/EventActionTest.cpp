/*
 * Tests EventAction against a simulated calendar store and event editor. Performing the action
 * asks the store for access, then presents an editor over a new event filled from the parsed
 * fields. The editor's Done, Cancel or Delete acts on the store at once, while the dismissal
 * follows on the next loop turn. Store failures show a notice and leave the editor up. The store's
 * access switches are static and shared across tests, so the fixture restores them on tear-down.
 * Each test has its own data folder and a GMT device zone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceSettings.h"
#include "FileSizeLimit.h"
#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "mendaro/results/actions/EventAction.h"
#include "platform/eventkit/EventEditViewController.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

namespace ek = platform::eventkit;
using platform::foundation::Date;
using platform::foundation::Log;
using platform::ui::NavigationController;
using platform::ui::Transition;
using Dict = EventParsedResult::EventDict;

// 2024-03-15 10:00 and 11:30 GMT.
constexpr double kStart = 1710496800;
// kStart plus 5400 seconds, ninety minutes later, matching DTEND.
constexpr double kEnd = 1710502200;

// SUMMARY holds two values, but the editor's title comes out as "Lunch" alone, so only the first
// value of a field is used.
const Dict kLunch = {{"SUMMARY", {"Lunch", "with Bo"}},
                     {"DTSTART", {"20240315T100000Z"}},
                     {"DTEND", {"20240315T113000Z"}},
                     {"LOCATION", {"Cafe Oslo"}},
                     {"DESCRIPTION", {"Bring the plans"}}};

// The result screen inside a navigation controller on the window, with a data folder of
// its own where the user has not been asked about the calendar yet.
class EventActionTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    resultScreen_ = screen("result");
    navigation_ = NavigationController::initWithRootViewController(resultScreen_);
    show(navigation_);
  }
  void TearDown() override {
    // Run after the base tear-down. Both static switches go back to true, so a test that changed
    // them cannot leak into the next one.
    UiTest::TearDown();
    ek::EventStore::setAccessRequestAnswer(true);
    ek::EventStore::setRespondsToRequestAccess(true);
  }

  std::shared_ptr<ek::EventEditViewController> editor() const {
    // The editor is presented modally by the navigation controller, not pushed, so it is read from
    // there; null when nothing or something else is shown.
    return std::dynamic_pointer_cast<ek::EventEditViewController>(navigation_->modalViewController());
  }

  // The calendar as another program would find it afterwards.
  static std::vector<std::shared_ptr<ek::Event>> storedEvents() {
    auto store = ek::EventStore::create();
    // Asks a new store instance for every event from 0 to 4e9 seconds, a span wide enough for all
    // dates these tests use.
    return store->eventsMatchingPredicate(store->predicateForEvents(Date(0), Date(4e9)));
  }

  korvix::testing::TemporaryDataFolder folder_;
  // With the device in GMT, the editor's fields show 10:00 and 11:30 for the Z times, as the form
  // test expects.
  korvix::testing::DeviceSettings gmt_{"GMT"};
  std::shared_ptr<platform::ui::ViewController> resultScreen_;
  std::shared_ptr<NavigationController> navigation_;
};

TEST_F(EventActionTest, DoneStoresTheFilledEventAndTheEditorGoesOnTheNextTurn) {
  const auto action = EventAction::actionWithEventDict(kLunch);
  // Taken before performing, because the count is static and earlier tests add to it.
  const int requests = ek::EventStore::accessRequestCount();
  action->performActionWithController(resultScreen_, false);

  // The editor is up at once, presented animated by the navigation controller, on an
  // event filled from the text.
  const auto shown = editor();
  ASSERT_TRUE(shown);
  const auto& presented = application().transitions().back();
  EXPECT_EQ(presented.kind, Transition::Kind::Present);
  EXPECT_EQ(presented.container.lock(), navigation_);
  EXPECT_TRUE(presented.animated);
  // One access request per perform, made before the editor appears.
  EXPECT_EQ(ek::EventStore::accessRequestCount(), requests + 1);
  EXPECT_EQ(shown->eventStore(), action->eventStore());
  EXPECT_EQ(shown->editViewDelegate().get(), action.get());
  ASSERT_TRUE(action->defaultCalendar());
  const auto& event = shown->event();
  EXPECT_EQ(event->title(), "Lunch");
  EXPECT_EQ(event->startDate(), Date(kStart));
  EXPECT_EQ(event->endDate(), Date(kEnd));
  EXPECT_FALSE(event->allDay());
  EXPECT_EQ(event->location(), "Cafe Oslo");
  EXPECT_EQ(event->notes(), "Bring the plans");
  // Presenting fills the editor but stores nothing; only Done writes to the calendar.
  EXPECT_TRUE(storedEvents().empty());

  loop().advance(1);
  shown->event()->setLocation("Cafe Bergen");  // the user's own change goes in too
  ASSERT_TRUE(shown->navigationItem().rightBarButtonItem()->tap());

  // Right after Done the editor is still presented; its dismissal comes on the next loop turn.
  EXPECT_EQ(navigation_->modalViewController(), shown);
  loop().runOneTurn();
  EXPECT_FALSE(navigation_->modalViewController());
  EXPECT_EQ(application().transitions().back().kind, Transition::Kind::Dismiss);
  EXPECT_TRUE(application().transitions().back().animated);

  const auto stored = storedEvents();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->title(), "Lunch");
  EXPECT_EQ(stored[0]->startDate(), Date(kStart));
  EXPECT_EQ(stored[0]->endDate(), Date(kEnd));
  EXPECT_FALSE(stored[0]->allDay());
  EXPECT_EQ(stored[0]->location(), "Cafe Bergen");
  EXPECT_EQ(stored[0]->notes(), "Bring the plans");
  ASSERT_TRUE(stored[0]->calendar());
  // The event goes into the calendar that the action picked as its default.
  EXPECT_EQ(stored[0]->calendar()->calendarIdentifier(), action->defaultCalendar()->calendarIdentifier());
}

TEST_F(EventActionTest, TheEditorShowsTheScannedEventAndWhatAPersonTypesThereIsStored) {
  const auto action = EventAction::actionWithEventDict(kLunch);
  action->performActionWithController(resultScreen_, false);
  loop().advance(1);  // the person answers the calendar's question
  const auto shown = editor();
  ASSERT_TRUE(shown);
  // The form's text fields, top to bottom: title, location, starts, ends.
  std::vector<std::shared_ptr<platform::ui::TextField>> fields;
  const auto table = shown->tableView();
  // Walks every row of every section and keeps the text fields in visible order, so fields[0] is
  // the title and fields[3] the end.
  for (int section = 0; section < table->numberOfSections(); ++section) {
    for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
      const auto cell = table->cellForRowAtIndexPath(platform::ui::IndexPath{section, row});
      for (const auto& view : cell->contentView()->subviews()) {
        if (auto field = std::dynamic_pointer_cast<platform::ui::TextField>(view)) fields.push_back(field);
      }
    }
  }
  ASSERT_EQ(fields.size(), 4u);
  std::vector<std::string> texts;
  for (const auto& field : fields) texts.push_back(field->text());
  EXPECT_EQ(texts, (std::vector<std::string>{"Lunch", "Cafe Oslo", "2024-03-15 10:00", "2024-03-15 11:30"}));

  ASSERT_TRUE(fields[0]->tap());
  fields[0]->typeText(" and plans");
  ASSERT_TRUE(fields[3]->tap());
  // The stored end becomes 12:15, which is kStart plus 2 h 15 min or 8100 seconds, while the start
  // and location stay as scanned.
  fields[3]->typeText("2024-03-15 12:15");
  ASSERT_TRUE(shown->navigationItem().rightBarButtonItem()->tap());
  loop().runOneTurn();

  const auto stored = storedEvents();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->title(), "Lunch and plans");
  EXPECT_EQ(stored[0]->location(), "Cafe Oslo");
  EXPECT_EQ(stored[0]->startDate(), Date(kStart));
  EXPECT_EQ(stored[0]->endDate(), Date(kStart + 2 * 3600 + 15 * 60));
}

TEST_F(EventActionTest, AnEventIsAllDayWhenItsDatesAreDaysOrTheSameInstant) {
  struct Case {
    const char* what;
    Dict dict;
    bool allDay;
  };
  // Taken from the cases, these give all day: equal start and end instants, dates both missing or
  // both unreadable, or a date-only start with no timed end. A timed start, a timed end, or an end
  // without a start does not.
  const Case cases[] = {
      {"equal texts", {{"DTSTART", {"20240315"}}, {"DTEND", {"20240315"}}}, true},
      {"the same instant written two ways", {{"DTSTART", {"20240315T"}}, {"DTEND", {"20240315T000000Z"}}}, true},
      {"different instants", {{"DTSTART", {"20240315T100000Z"}}, {"DTEND", {"20240315T113000Z"}}}, false},
      {"both missing", {{"SUMMARY", {"Someday"}}}, true},
      {"both unreadable", {{"DTSTART", {"soon"}}, {"DTEND", {"later"}}}, true},
      {"a day to a later day", {{"DTSTART", {"20240315"}}, {"DTEND", {"20240317"}}}, true},
      {"a day alone", {{"DTSTART", {"20240315"}}}, true},
      {"a time alone", {{"DTSTART", {"20240315T100000Z"}}}, false},
      {"a day to a time", {{"DTSTART", {"20240315"}}, {"DTEND", {"20240316T100000Z"}}}, false},
      {"an end only", {{"DTEND", {"20240315"}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventAction::actionWithEventDict(c.dict)->performActionWithController(resultScreen_, false);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->event()->allDay(), c.allDay);
    // Dismissed without animation, so the next case's editor() finds only the new editor.
    navigation_->dismissModalViewControllerAnimated(false);
  }
}

TEST_F(EventActionTest, AnAllDayEventIsStoredAsOne) {
  const auto action =
      EventAction::actionWithEventDict({{"SUMMARY", {"Holiday"}}, {"DTSTART", {"20240315"}}, {"DTEND", {"20240315"}}});
  action->performActionWithController(resultScreen_, false);
  ASSERT_TRUE(editor());
  // complete(Saved) writes the store during the call, so the check below needs no loop turn in
  // between.
  editor()->complete(ek::EventEditViewAction::Saved);
  const auto stored = storedEvents();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->title(), "Holiday");
  EXPECT_TRUE(stored[0]->allDay());
  // Stored at the start of the day: 1710460800 is kStart minus 36000 seconds, ten hours before
  // 10:00.
  EXPECT_EQ(stored[0]->startDate(), Date(1710460800));
}

TEST_F(EventActionTest, CancelLeavesTheCalendarAndDeleteRemovesTheEvent) {
  const auto action = EventAction::actionWithEventDict(kLunch);
  action->performActionWithController(resultScreen_, false);
  auto shown = editor();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(shown->navigationItem().leftBarButtonItem()->tap());
  loop().runOneTurn();
  EXPECT_FALSE(navigation_->modalViewController());
  EXPECT_TRUE(storedEvents().empty());

  // An editor over an event the calendar holds offers Delete, which takes it out again.
  action->performActionWithController(resultScreen_, false);
  shown = editor();
  ASSERT_TRUE(shown);
  // saveEvent reports success as false here. The event is saved straight through the editor's
  // store, so the editor now shows a stored event.
  ASSERT_FALSE(shown->eventStore()->saveEvent(shown->event(), ek::Span::ThisEvent));
  ASSERT_EQ(storedEvents().size(), 1u);
  // Delete removes the event within the call, while the editor itself only goes on the next turn.
  ASSERT_TRUE(shown->complete(ek::EventEditViewAction::Deleted));
  EXPECT_TRUE(storedEvents().empty());
  EXPECT_EQ(navigation_->modalViewController(), shown);
  loop().runOneTurn();
  EXPECT_FALSE(navigation_->modalViewController());
}

TEST_F(EventActionTest, AnEventTheCalendarRefusesIsToldOnTheEditorWhichStays) {
  const std::string kSaveError = "error: The event could not be saved to the calendar";
  const std::string kReadOnly = "error: The calendar file is too large to read: events cannot be added or changed";
  // Lives inside the test's data folder and is removed after each case, so the next case starts
  // without it.
  const auto calendarFile = folder_.path() / "Calendar.ics";
  struct Case {
    const char* name;
    std::function<void()> before;  // as the action starts
    bool diskFull;                 // while Done is tapped
    std::vector<std::string> noticesAtOpening;
  };
  const std::vector<Case> cases = {
      {"access refused", [] { ek::EventStore::setAccessRequestAnswer(false); }, false, {}},
      {"disk full", [] {}, true, {}},
      {"calendar file too large",
       [&] {
         std::ofstream(calendarFile) << "BEGIN:VCALENDAR\r\n";
         // One byte over kMostDataFileBytes, so the calendar is read-only and its notice appears
         // as soon as the editor does.
         std::filesystem::resize_file(calendarFile, platform::foundation::kMostDataFileBytes + 1);
       },
       false,
       {kReadOnly}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const auto action = EventAction::actionWithEventDict(kLunch);
    action->performActionWithController(resultScreen_, false);
    const auto shown = editor();
    ASSERT_TRUE(shown);
    // Only the oversized file raises a notice as the editor opens; refused access and a full disk
    // stay silent until Done.
    EXPECT_EQ(visibleNotices(), c.noticesAtOpening);
    loop().advance(3);

    Log::Capture log;
    {
      // The size limit exists only inside this block, so just the write during the Done tap meets
      // a full disk; the optional stays empty in the other cases.
      std::optional<korvix::testing::FileSizeLimit> full;
      if (c.diskFull) full.emplace(8);
      ASSERT_TRUE(shown->navigationItem().rightBarButtonItem()->tap());
    }
    loop().advance(1);
    // One notice, and the editor stays with the event as the person left it.
    EXPECT_EQ(visibleNotices(), std::vector<std::string>{kSaveError});
    EXPECT_EQ(navigation_->modalViewController(), shown);
    EXPECT_EQ(shown->event()->title(), "Lunch");
    EXPECT_TRUE(window().alerts().empty());
    // Exactly one log line comes from the action's editor delegate method, so each failure is
    // reported once.
    const auto ours = std::ranges::count_if(
        log.lines(), [](const std::string& line) { return line.starts_with("-[EventAction eventEditViewController"); });
    EXPECT_EQ(ours, 1);

    ASSERT_TRUE(shown->navigationItem().leftBarButtonItem()->tap());
    loop().advance(3);
    EXPECT_FALSE(navigation_->modalViewController());
    // Undoes each case's setup before the next case: access answer, authorization status and the
    // oversized file. It then confirms nothing reached the calendar.
    ek::EventStore::setAccessRequestAnswer(true);
    ek::EventStore::setAuthorizationStatus(ek::AuthorizationStatus::Authorized);
    std::filesystem::remove(calendarFile);
    EXPECT_TRUE(storedEvents().empty());
  }
}

TEST_F(EventActionTest, OnAPlatformWithoutTheRequestTheCalendarIsNotAsked) {
  ek::EventStore::setRespondsToRequestAccess(false);
  const int requests = ek::EventStore::accessRequestCount();
  Log::Capture log;
  const auto action = EventAction::actionWithEventDict(kLunch);
  action->performActionWithController(resultScreen_, false);
  EXPECT_EQ(ek::EventStore::accessRequestCount(), requests);
  // Without the request nothing is asked and nothing is logged, yet the editor still appears and
  // saving still works.
  EXPECT_TRUE(log.lines().empty());
  ASSERT_TRUE(editor());
  editor()->complete(ek::EventEditViewAction::Saved);
  EXPECT_EQ(storedEvents().size(), 1u);
}

TEST_F(EventActionTest, TheConfirmationAddsTheEventOnlyAfterItsButtonAndTheAlertHaveGone) {
  std::weak_ptr<EventAction> watch;
  {
    const auto action = EventAction::actionWithEventDict(kLunch);
    // The weak pointer watches the action after the test's own reference leaves this scope, so
    // only the alert can keep it alive from here.
    watch = action;
    action->performActionWithController(resultScreen_, true);
  }
  ASSERT_EQ(window().alerts().size(), 1u);
  auto alert = window().alerts().front();
  EXPECT_EQ(alert->title(), "Add Event");
  EXPECT_EQ(alert->message(), "Add \"Lunch\" to your calendar?");
  EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"Cancel", "Add"}));
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_FALSE(editor());
  const int requests = ek::EventStore::accessRequestCount();

  // Cancel: nothing at all, and the alert lets go of the action.
  ASSERT_TRUE(alert->tapButton("Cancel"));
  loop().runUntilIdle();
  EXPECT_TRUE(window().alerts().empty());
  EXPECT_FALSE(editor());
  EXPECT_EQ(ek::EventStore::accessRequestCount(), requests);
  // Expired after Cancel, because the alert held the last reference and released it.
  EXPECT_TRUE(watch.expired());

  // Confirm, with the result's own reference gone: the alert keeps the action going.
  {
    const auto action = EventAction::actionWithEventDict(kLunch);
    watch = action;
    action->performActionWithController(resultScreen_, true);
  }
  alert = window().alerts().front();
  const auto presentsBefore = application().transitions().size();
  ASSERT_TRUE(alert->tapButton("Add"));
  EXPECT_TRUE(window().alerts().empty());
  EXPECT_FALSE(editor());  // not while the alert is still going
  loop().runOneTurn();
  ASSERT_TRUE(editor());
  EXPECT_EQ(editor()->event()->title(), "Lunch");
  loop().runUntilIdle();
  // One transition in all, the editor's presentation, and one access request, made only after the
  // confirmation.
  EXPECT_EQ(application().transitions().size(), presentsBefore + 1);
  EXPECT_EQ(ek::EventStore::accessRequestCount(), requests + 1);
}

TEST_F(EventActionTest, WithoutANavigationControllerNothingIsShown) {
  const auto bare = screen("bare");
  show(bare);
  const auto before = application().transitions().size();
  const auto action = EventAction::actionWithEventDict(kLunch);
  // Neither a screen without a navigation controller nor a null one gets an editor, so nothing is
  // presented and nothing is stored.
  action->performActionWithController(bare, false);
  action->performActionWithController(nullptr, false);
  loop().runUntilIdle();
  EXPECT_EQ(application().transitions().size(), before);
  EXPECT_FALSE(bare->modalViewController());
  EXPECT_TRUE(storedEvents().empty());
}

}  // namespace
}  // namespace mendaro
