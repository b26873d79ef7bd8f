/*
 * Drives the event editor and the event card as screens presented modally from a navigation
 * controller, and checks how their bar buttons end them. Recording delegates stand in for the
 * application: they keep every action reported and, for the editor, count how often it asks for
 * the calendar of a new event. Before each test the fixture shows a root screen, opens an event
 * store and asks for access, so that events can be saved and fetched. presentEditor sets the
 * store, the optional event and the delegate on a new editor before presenting it. While a
 * delegate is set, the tests expect the screens only to report and to leave storing and dismissing
 * to it; without one, the screens dismiss themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "platform/eventkit/EventEditViewController.h"
#include "platform/eventkit/EventStore.h"
#include "platform/eventkit/EventViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace platform::eventkit {
namespace {

using foundation::Date;
using ui::BarButtonItem;
using ui::NavigationController;

// Keeps every action and the editor's event at that moment in two parallel vectors, so a test can
// match each end to the event it carried.
struct RecordingEditDelegate : EventEditViewDelegate {
  void didCompleteWithAction(EventEditViewController& editor, EventEditViewAction action) override {
    actions.push_back(action);
    eventsSeen.push_back(editor.event());
  }
  // Answers with whatever calendar the test put in `calendar`, null unless set, and counts the
  // questions so a test can see whether finishing asked at all.
  std::shared_ptr<Calendar> defaultCalendarForNewEvents(EventEditViewController&) override {
    ++calendarQuestions;
    return calendar;
  }
  std::vector<EventEditViewAction> actions;
  std::vector<std::shared_ptr<Event>> eventsSeen;
  std::shared_ptr<Calendar> calendar;
  int calendarQuestions = 0;
};

// Records only the actions of the event card; the card itself is not kept.
struct RecordingViewDelegate : EventViewDelegate {
  void didCompleteWithAction(EventViewController&, EventViewAction action) override { actions.push_back(action); }
  std::vector<EventViewAction> actions;
};

// A screen in a navigation controller on the window presents the event screens; the
// calendar is open to the application.
class EventScreensTest : public korvix::testing::UiTest {
 protected:
  // The completion is empty because the tests need only the recorded answer, which the access
  // tests show is set at once, before any run-loop turn delivers the completion.
  void SetUp() override {
    UiTest::SetUp();
    navigation_ = NavigationController::initWithRootViewController(screen("root"));
    show(navigation_);
    store_ = EventStore::create();
    store_->requestAccessToEntityType([](bool, std::optional<Error>) {});
  }

  // The store is set before the event, so an editor given no event makes a new one of that store,
  // as the first test relies on. The delegate is handed over as the fixture's shared pointer, so
  // resetting delegate_ later leaves the editor with none. Presentation is not animated.
  std::shared_ptr<EventEditViewController> presentEditor(std::shared_ptr<Event> event = nullptr) {
    auto editor = std::make_shared<EventEditViewController>();
    editor->setEventStore(store_);
    if (event) editor->setEvent(std::move(event));
    editor->setEditViewDelegate(delegate_);
    navigation_->presentModalViewController(editor, false);
    return editor;
  }

  // Saves a one-hour event, 3600 seconds between start and end, through the store so it has an
  // identifier and a calendar; saveEvent returns an empty optional on success, hence EXPECT_FALSE.
  std::shared_ptr<Event> storedEvent() {
    auto event = Event::eventWithEventStore(store_);
    event->setTitle("Dentist");
    event->setStartDate(Date(1710496800));
    event->setEndDate(Date(1710500400));
    EXPECT_FALSE(store_->saveEvent(event, Span::ThisEvent));
    return event;
  }

  korvix::testing::TemporaryDataFolder folder_;
  std::shared_ptr<NavigationController> navigation_;
  std::shared_ptr<EventStore> store_;
  // Made with the fixture, so every editor of a test shares one delegate and its records; tests
  // that loop clear `actions` themselves.
  std::shared_ptr<RecordingEditDelegate> delegate_ = std::make_shared<RecordingEditDelegate>();
};

TEST_F(EventScreensTest, TheEditorsBarButtonsReportTheEndAndLeaveStoringToTheDelegate) {
  struct Case {
    const char* button;
    EventEditViewAction action;
  };
  // Each case taps one button on a fresh editor; clearing the actions first lets each case expect
  // exactly one.
  for (const auto& c : {Case{"Cancel", EventEditViewAction::Canceled}, Case{"Done", EventEditViewAction::Saved}}) {
    SCOPED_TRACE(c.button);
    delegate_->actions.clear();
    const auto editor = presentEditor();
    EXPECT_EQ(editor->title(), "New Event");
    // No event was given: the editor made a new, empty one of its store.
    const auto event = editor->event();
    ASSERT_TRUE(event);
    EXPECT_FALSE(event->title());
    event->setTitle("Dentist");
    event->setStartDate(Date(1710496800));

    auto& item = editor->navigationItem();
    ASSERT_TRUE(item.leftBarButtonItem() && item.rightBarButtonItem());
    EXPECT_EQ(item.leftBarButtonItem()->systemItem(), BarButtonItem::SystemItem::Cancel);
    EXPECT_EQ(item.rightBarButtonItem()->systemItem(), BarButtonItem::SystemItem::Done);
    // tap() reports whether the button acted; Cancel is the left item and Done the right, as
    // checked just above.
    ASSERT_TRUE(
        (c.action == EventEditViewAction::Canceled ? item.leftBarButtonItem() : item.rightBarButtonItem())->tap());

    EXPECT_EQ(delegate_->actions, std::vector{c.action});
    EXPECT_EQ(delegate_->eventsSeen.back(), event);
    EXPECT_EQ(event->title(), "Dentist");
    EXPECT_FALSE(event->eventIdentifier());                 // nothing stored by the editor itself
    EXPECT_EQ(navigation_->modalViewController(), editor);  // nor dismissed
    // Dismissing leaves the navigation controller free for the next case's presentation.
    navigation_->dismissModalViewControllerAnimated(false);
  }
}

TEST_F(EventScreensTest, DoneGivesANewEventWithoutACalendarTheDelegatesDefault) {
  auto other = Calendar::calendarWithEventStore(store_);
  other->setTitle("Work");
  ASSERT_FALSE(store_->saveCalendar(other));
  delegate_->calendar = other;

  const auto editor = presentEditor();
  // complete() takes the same path as Done; the new event has no calendar, so the delegate is
  // asked once and its answer becomes the event's calendar.
  ASSERT_TRUE(editor->complete(EventEditViewAction::Saved));
  EXPECT_EQ(delegate_->calendarQuestions, 1);
  EXPECT_EQ(editor->event()->calendar(), other);
  navigation_->dismissModalViewControllerAnimated(false);

  // An event that has its calendar keeps it; Cancel does not ask.
  const auto stored = storedEvent();
  const auto own = stored->calendar();
  ASSERT_TRUE(own);
  const auto again = presentEditor(stored);
  // Neither Cancel nor Saved asks here: Cancel never does, and the stored event already has a
  // calendar, so the count stays at the one question above and the calendar is unchanged.
  again->complete(EventEditViewAction::Canceled);
  again->complete(EventEditViewAction::Saved);
  EXPECT_EQ(delegate_->calendarQuestions, 1);
  EXPECT_EQ(stored->calendar(), own);
}

TEST_F(EventScreensTest, DeleteIsOfferedOnlyForAnEventTheCalendarHolds) {
  const auto fresh = presentEditor();
  EXPECT_FALSE(fresh->canDelete());
  // With canDelete() false, complete() refuses Deleted with false and nothing reaches the
  // delegate.
  EXPECT_FALSE(fresh->complete(EventEditViewAction::Deleted));
  EXPECT_TRUE(delegate_->actions.empty());
  navigation_->dismissModalViewControllerAnimated(false);

  const auto editor = presentEditor(storedEvent());
  EXPECT_EQ(editor->title(), "Edit Event");
  EXPECT_TRUE(editor->canDelete());
  EXPECT_TRUE(editor->complete(EventEditViewAction::Deleted));
  EXPECT_EQ(delegate_->actions, std::vector{EventEditViewAction::Deleted});
}

TEST_F(EventScreensTest, AnEditorWithoutADelegateDismissesItself) {
  const auto editor = presentEditor();
  // Only the fixture held this delegate, so after the reset the editor has none; Done then
  // dismisses it itself, animated, as the last recorded transition shows.
  delegate_.reset();
  ASSERT_TRUE(editor->navigationItem().rightBarButtonItem()->tap());
  EXPECT_FALSE(navigation_->modalViewController());
  EXPECT_TRUE(application().transitions().back().animated);
}

TEST_F(EventScreensTest, TheEventCardShowsItsEventAndEndsWithDone) {
  const auto event = storedEvent();
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing allowed" : "read only");
    auto card = std::make_shared<EventViewController>();
    card->setEvent(event);
    card->setAllowsEditing(editing);
    auto delegate = std::make_shared<RecordingViewDelegate>();
    card->setDelegate(delegate);
    // The card is wrapped in a navigation controller of its own, and that holder, not the card, is
    // what the root presents and what Done without a delegate takes away.
    auto holder = NavigationController::initWithRootViewController(card);
    navigation_->presentModalViewController(holder, false);

    EXPECT_EQ(card->event(), event);
    auto& item = card->navigationItem();
    // An edit button is on the right exactly when editing is allowed; Done is on the left in both
    // cases.
    EXPECT_EQ(item.rightBarButtonItem() != nullptr, editing);
    ASSERT_TRUE(item.leftBarButtonItem());
    ASSERT_TRUE(item.leftBarButtonItem()->tap());
    EXPECT_EQ(delegate->actions, std::vector{EventViewAction::Done});
    EXPECT_EQ(navigation_->modalViewController(), holder);  // the delegate decides

    // Without a delegate, Done takes the card away.
    delegate.reset();
    ASSERT_TRUE(item.leftBarButtonItem()->tap());
    EXPECT_FALSE(navigation_->modalViewController());
    // Drains pending run-loop work before the next case presents a new holder.
    loop().runUntilIdle();
  }
}

}  // namespace
}  // namespace platform::eventkit
