/*
 * Drives the event editor the way a person would and checks what reaches the event and the edit
 * delegate. The fixture shows a navigation controller and opens an event store. Each test then
 * fixes the clock and presents a fresh EventEditViewController modally. The helpers find a field's
 * view by its table section and row: title and location in section 0, the all-day switch, start
 * and end in section 1, notes in section 2 and Delete in section 3. Tests type into those views,
 * tap the bar buttons, and compare the event's properties and the delegate's recorded actions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceSettings.h"
#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "platform/eventkit/EventEditViewController.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PlaceholderTextView.h"
#include "platform/ui/SwitchCell.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace platform::eventkit {
namespace {

using foundation::CalendarDay;
using foundation::Date;
using ui::IndexPath;

// Keeps every action the editor reports, in order, so a test can read the last one or compare the
// whole list; the delegate outlives each presented editor.
struct RecordingEditDelegate : EventEditViewDelegate {
  void didCompleteWithAction(EventEditViewController&, EventEditViewAction action) override {
    actions.push_back(action);
  }
  std::vector<EventEditViewAction> actions;
};

// A moment named as the device's clock shows it.
Date local(const char* text) {
  // A text that fails to parse fails the test, but still yields a default Date so the test can go
  // on and report further mismatches.
  const auto date = foundation::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(text);
  EXPECT_TRUE(date) << text;
  return date.value_or(Date());
}

// The editor on screen in Berlin, filled in as a person fills it: tapping fields by what
// they show, typing, the return key, the switch and the bar buttons.
class EventEditorFieldsTest : public korvix::testing::UiTest {
 protected:
  // The navigation controller must be on screen before present() can show the editor modally over
  // it.
  void SetUp() override {
    UiTest::SetUp();
    navigation_ = ui::NavigationController::initWithRootViewController(screen("root"));
    show(navigation_);
    store_ = EventStore::create();
    // The access result is ignored; the tests only need the store to have asked.
    store_->requestAccessToEntityType([](bool, std::optional<Error>) {});
  }
  void TearDown() override {
    // Clears the fixed clock so it does not leak into the next test.
    Date::setFixedNow(std::nullopt);
    UiTest::TearDown();
  }

  // Builds a new controller each time; with no event given, the editor makes its own, which tests
  // read back through editor_->event(). Store, event and delegate are all set before the editor is
  // presented.
  void present(std::shared_ptr<Event> event = nullptr) {
    editor_ = std::make_shared<EventEditViewController>();
    editor_->setEventStore(store_);
    if (event) editor_->setEvent(std::move(event));
    editor_->setEditViewDelegate(delegate_);
    navigation_->presentModalViewController(editor_, false);
  }

  std::shared_ptr<ui::TableViewCell> cell(int section, int row) {
    return editor_->tableView()->cellForRowAtIndexPath(IndexPath{section, row});
  }
  // Returns the first subview of type T in the row, or null when the row has no cell or no such
  // view. The row's own textLabel is skipped so that a caption is never taken for the hint label.
  template <typename T>
  std::shared_ptr<T> viewIn(int section, int row) {
    const auto found = cell(section, row);
    if (!found) return nullptr;
    for (const auto& view : found->contentView()->subviews()) {
      if (view == found->textLabel()) continue;
      if (auto typed = std::dynamic_pointer_cast<T>(view)) return typed;
    }
    return nullptr;
  }
  std::shared_ptr<ui::TextField> title() { return viewIn<ui::TextField>(0, 0); }
  std::shared_ptr<ui::TextField> location() { return viewIn<ui::TextField>(0, 1); }
  std::shared_ptr<ui::Switch> allDay() { return std::dynamic_pointer_cast<ui::SwitchCell>(cell(1, 0))->switchControl(); }
  std::shared_ptr<ui::TextField> starts() { return viewIn<ui::TextField>(1, 1); }
  std::shared_ptr<ui::TextField> ends() { return viewIn<ui::TextField>(1, 2); }
  std::shared_ptr<ui::TextView> notes() { return viewIn<ui::TextView>(2, 0); }
  // The complaint a date row shows, or none.
  std::optional<std::string> hint(int row) {
    const auto label = viewIn<ui::Label>(1, row);
    if (!label || label->isHidden()) return std::nullopt;
    return label->text();
  }

  // An ASSERT failure here only leaves this helper early, then the calling test goes on. Passing
  // pressReturn as false leaves the field without pressing return.
  void typeInto(ui::TextInputView& input, const std::string& text, bool pressReturn = true) {
    ASSERT_TRUE(input.tap());
    ASSERT_TRUE(input.typeText(text));
    if (pressReturn) input.pressReturn();
  }
  // The right bar item is Done and the left is Cancel; the result says whether the tap went
  // through.
  bool tapBar(bool done) {
    auto& item = editor_->navigationItem();
    return (done ? item.rightBarButtonItem() : item.leftBarButtonItem())->tap();
  }

  korvix::testing::TemporaryDataFolder folder_;
  // Every test runs in Berlin unless a case sets its own zone for a while.
  korvix::testing::DeviceSettings device_{"Europe/Berlin"};
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<EventStore> store_;
  std::shared_ptr<RecordingEditDelegate> delegate_ = std::make_shared<RecordingEditDelegate>();
  std::shared_ptr<EventEditViewController> editor_;
};

// With a 09:00:00 UTC clock the editor shows 10:00, so a clock exactly on the hour still moves to
// the next hour. Kolkata at 09:20 UTC reads 14:50 locally and rounds up to 15:00. In Berlin,
// 09:59:59 UTC reads 10:59:59 and gives 11:00.
TEST_F(EventEditorFieldsTest, ANewEventRunsFromTheNextWholeHourOfTheDevicesZoneForAnHour) {
  struct Case {
    const char* zone;
    double now;  // UTC seconds
    const char* starts;
    const char* ends;
  };
  // 2026-12-24 09:00:00 UTC exactly, and 09:20 UTC where the zone is half an hour off.
  const Case cases[] = {{"UTC", 1798102800, "2026-12-24 10:00", "2026-12-24 11:00"},
                        {"Asia/Kolkata", 1798102800 + 20 * 60, "2026-12-24 15:00", "2026-12-24 16:00"},
                        {"Europe/Berlin", 1798102800 + 59 * 60 + 59, "2026-12-24 11:00", "2026-12-24 12:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    // Scoped to one loop pass, so each case's zone lasts only for that case.
    korvix::testing::DeviceSettings zone(c.zone);
    Date::setFixedNow(Date(c.now));
    present();
    EXPECT_EQ(title()->text(), "");
    EXPECT_EQ(title()->placeholder(), "Title");
    EXPECT_FALSE(allDay()->isOn());
    EXPECT_EQ(starts()->text(), c.starts);
    EXPECT_EQ(ends()->text(), c.ends);
    const auto& event = editor_->event();
    EXPECT_FALSE(event->title());
    EXPECT_FALSE(event->allDay());
    ASSERT_TRUE(event->startDate() && event->endDate());
    // The default event spans 3600 seconds, one hour.
    EXPECT_EQ(event->endDate()->timeIntervalSince1970() - event->startDate()->timeIntervalSince1970(), 3600);
    // Dismissed so that the next case presents a fresh editor.
    navigation_->dismissModalViewControllerAnimated(false);
  }
}

TEST_F(EventEditorFieldsTest, DoneWritesWhatAPersonTypedAndCancelLeavesTheEventAsItWas) {
  for (const bool done : {true, false}) {
    SCOPED_TRACE(done ? "Done" : "Cancel");
    // At 08:30 Berlin the new event defaults to 09:00 to 10:00, which the Cancel branch expects to
    // find untouched.
    Date::setFixedNow(local("2027-02-20 08:30:00"));
    present();
    const auto event = editor_->event();
    typeInto(*title(), "Launch party");
    typeInto(*location(), "Rooftop");
    typeInto(*starts(), "2027-03-01 18:30");
    typeInto(*ends(), "2027-03-01 23:15");
    typeInto(*notes(), "Bring\ncake", false);
    // Nothing reaches the event before the person is done.
    EXPECT_FALSE(event->title());
    EXPECT_EQ(event->startDate(), local("2027-02-20 09:00:00"));

    // The same typed values go through both buttons, so only the button decides what the event
    // ends up with.
    ASSERT_TRUE(tapBar(done));
    EXPECT_EQ(delegate_->actions.back(), done ? EventEditViewAction::Saved : EventEditViewAction::Canceled);
    if (done) {
      EXPECT_EQ(event->title(), "Launch party");
      EXPECT_EQ(event->location(), "Rooftop");
      EXPECT_EQ(event->notes(), "Bring\ncake");
      EXPECT_FALSE(event->allDay());
      EXPECT_EQ(event->startDate(), local("2027-03-01 18:30:00"));  // 17:30 UTC
      EXPECT_EQ(event->endDate(), local("2027-03-01 23:15:00"));
    } else {
      EXPECT_FALSE(event->title());
      EXPECT_FALSE(event->location());
      EXPECT_FALSE(event->notes());
      EXPECT_EQ(event->startDate(), local("2027-02-20 09:00:00"));
      EXPECT_EQ(event->endDate(), local("2027-02-20 10:00:00"));
    }
    navigation_->dismissModalViewControllerAnimated(false);
  }
}

TEST_F(EventEditorFieldsTest, AnAllDayEventTakesDaysAndRunsFromTheFirstDaysStartToTheLastDaysEnd) {
  Date::setFixedNow(local("2027-02-20 08:30:00"));
  present();
  // The default 09:00 to 10:00 times both fall on 2027-02-20, so each row turns into that day.
  ASSERT_TRUE(allDay()->toggle());
  // The rows show the days of the dates they held, and now take days.
  EXPECT_EQ(starts()->text(), "2027-02-20");
  EXPECT_EQ(ends()->text(), "2027-02-20");
  typeInto(*ends(), "2027-02-22");
  ASSERT_TRUE(tapBar(true));
  const auto& event = editor_->event();
  EXPECT_TRUE(event->allDay());
  EXPECT_EQ(event->startDate(), (CalendarDay{2027, 2, 20}.start()));
  // The end is the end of the last day typed, not its start.
  EXPECT_EQ(event->endDate(), (CalendarDay{2027, 2, 22}.end()));

  // Stored, the event ends at the midnight after its last day; the form still shows
  // that last day, and writes nothing back for rows nobody touched.
  ASSERT_FALSE(store_->saveEvent(event, Span::ThisEvent));
  const auto storedEnd = event->endDate();
  navigation_->dismissModalViewControllerAnimated(false);
  present(event);
  EXPECT_EQ(starts()->text(), "2027-02-20");
  EXPECT_EQ(ends()->text(), "2027-02-22");
  ASSERT_TRUE(tapBar(true));
  // Done with untouched rows must not turn the stored end into the end of the day the row shows.
  EXPECT_EQ(event->endDate(), storedEnd);
}

TEST_F(EventEditorFieldsTest, ATextThatIsNotADateIsRefusedOnItsRowAndDoneWaits) {
  struct Case {
    const char* typed;
    bool allDay;
  };
  // The texts are an impossible day, a one-digit month, hour 24, a date without a time, words,
  // year zero, a time on an all-day row, month 13 and a wall time Berlin skips.
  const Case cases[] = {{"2027-02-30 10:00", false}, {"2027-3-1 10:00", false},   {"2027-03-01 24:00", false},
                        {"2027-03-01", false},       {"tomorrow at ten", false},  {"0000-01-01 10:00", false},
                        {"2027-03-01 10:00", true},  {"2027-13-01", true},
                        // Berlin's clocks skip this hour.
                        {"2027-03-28 02:30", false}};
  Date::setFixedNow(local("2027-02-20 08:30:00"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The delegate is shared by all cases, so actions from an earlier case are cleared first.
    delegate_->actions.clear();
    present();
    if (c.allDay) {
      ASSERT_TRUE(allDay()->toggle());
    }
    const auto event = editor_->event();
    const auto start = event->startDate();
    typeInto(*starts(), c.typed);
    // The row complains as soon as it is left.
    EXPECT_EQ(hint(1), c.allDay ? EventEditViewController::kDateFormatHint
                                : EventEditViewController::kDateTimeFormatHint);
    // A refused text stays in the field for the person to correct.
    EXPECT_EQ(starts()->text(), c.typed);
    tapBar(true);
    EXPECT_TRUE(delegate_->actions.empty()) << "Done went through";
    EXPECT_EQ(event->startDate(), start);
    // All-day stays false even where the switch was turned on, because nothing is written until
    // Done succeeds.
    EXPECT_EQ(event->allDay(), false);
    EXPECT_TRUE(hint(1));

    // Typing again takes the complaint away; a date that reads lets Done through.
    typeInto(*starts(), c.allDay ? "2027-03-02" : "2027-03-02 07:45", false);
    EXPECT_FALSE(hint(1));
    ASSERT_TRUE(tapBar(true));
    // Exactly one Saved, so the refused tap reported nothing.
    EXPECT_EQ(delegate_->actions, std::vector{EventEditViewAction::Saved});
    EXPECT_EQ(event->startDate(), (c.allDay ? CalendarDay{2027, 3, 2}.start() : local("2027-03-02 07:45:00")));
    navigation_->dismissModalViewControllerAnimated(false);
  }
}

TEST_F(EventEditorFieldsTest, ADateFieldTakesABoundedTextAndALongPasteNeverReadsAsADate) {
  Date::setFixedNow(local("2027-02-20 08:30:00"));
  present();
  const std::string flood = "2027-03-01 10:00" + std::string(100000, '9');
  typeInto(*starts(), flood);
  // The field keeps only kMaxDateLength characters. What remains still starts with a valid date
  // followed by nines, and the hint shows it is refused.
  EXPECT_EQ(starts()->text().size(), EventEditViewController::kMaxDateLength);
  EXPECT_TRUE(hint(1));
  // The other fields are text a person may make as long as they like.
  typeInto(*title(), std::string(1000, 'x'));
  EXPECT_EQ(title()->text().size(), 1000U);
}

TEST_F(EventEditorFieldsTest, AnExistingEventShowsItsValuesAndOnlyWhatAPersonChangedIsWritten) {
  auto event = Event::eventWithEventStore(store_);
  event->setTitle("Dentist");
  event->setLocation("Main Street 4");
  event->setNotes("Bring the card");
  // Not whole minutes: an untouched row must leave it to the second.
  event->setStartDate(local("2027-03-01 10:00:30"));
  event->setEndDate(local("2027-03-01 10:45:30"));
  ASSERT_FALSE(store_->saveEvent(event, Span::ThisEvent));
  present(event);

  EXPECT_EQ(editor_->title(), "Edit Event");
  EXPECT_EQ(title()->text(), "Dentist");
  EXPECT_EQ(location()->text(), "Main Street 4");
  EXPECT_EQ(notes()->text(), "Bring the card");
  EXPECT_EQ(starts()->text(), "2027-03-01 10:00");
  EXPECT_EQ(ends()->text(), "2027-03-01 10:45");

  // Tapping a date row and leaving it untyped keeps its date.
  ASSERT_TRUE(ends()->tap());
  // A tap on a date row shows the placeholder in place of the date, yet the date is kept if
  // nothing is typed.
  EXPECT_TRUE(ends()->isShowingPlaceholder());
  EXPECT_EQ(ends()->placeholder(), "YYYY-MM-DD HH:MM");
  // Typing into location adds to its text, so tapping a text field does not clear it; the typing
  // also moves away from the end row.
  typeInto(*location(), ", second floor");
  EXPECT_EQ(ends()->text(), "2027-03-01 10:45");

  ASSERT_TRUE(tapBar(true));
  EXPECT_EQ(event->title(), "Dentist");
  EXPECT_EQ(event->location(), "Main Street 4, second floor");
  EXPECT_EQ(event->notes(), "Bring the card");
  EXPECT_EQ(event->startDate(), local("2027-03-01 10:00:30"));
  EXPECT_EQ(event->endDate(), local("2027-03-01 10:45:30"));

  // A stored event offers Delete Event as a row of its own.
  const auto deleteRow = cell(3, 0);
  ASSERT_TRUE(deleteRow);
  EXPECT_EQ(deleteRow->textLabel()->text(), "Delete Event");
  // Tapping the row reports Deleted through the delegate.
  ASSERT_TRUE(editor_->tableView()->tapRow(IndexPath{3, 0}));
  EXPECT_EQ(delegate_->actions.back(), EventEditViewAction::Deleted);
}

}  // namespace
}  // namespace platform::eventkit
