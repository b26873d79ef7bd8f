/*
 * Checks the access gate of the event store: how the user's answer to a request is recorded and
 * delivered, what the store refuses without access, and how a platform without the request
 * operation behaves. The authorization status, the simulated user's answer, request support and
 * the request count are static, shared by every store object, so TearDown restores the answer and
 * support flags. SetUp and TearDown both drain the main run loop so that a completion or
 * notification queued in one test cannot land in another. Change observers are likewise registered
 * on the class and hear of changes on a later turn.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TemporaryDataFolder.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace platform::eventkit {
namespace {

using foundation::Date;
using foundation::Log;
using foundation::RunLoop;
using korvix::testing::TemporaryDataFolder;

// Each test starts with a data folder of its own, where the user has not been asked
// yet, on the newest platform version, with a user who grants access.
class EventStoreAccessTest : public ::testing::Test {
 protected:
  // Each test also gets a data folder of its own through folder_, so recorded statuses and stored
  // events start fresh.
  void SetUp() override { RunLoop::main().runUntilIdle(); }
  void TearDown() override {
    RunLoop::main().runUntilIdle();
    EventStore::setRespondsToRequestAccess(true);
    EventStore::setAccessRequestAnswer(true);
  }

  struct Answer {
    int calls = 0;
    bool granted = false;
    bool hadError = false;
  };
  // The completion counts its calls and keeps the latest answer; it captures `answer` by
  // reference, so the Answer must outlive the run-loop turn that delivers it.
  static EventStore::AccessCompletion recordInto(Answer& answer) {
    return [&answer](bool granted, std::optional<Error> error) {
      ++answer.calls;
      answer.granted = granted;
      answer.hadError = error.has_value();
    };
  }

  // An unsaved one-hour event with a title and both dates, so that a save can be refused only for
  // lack of access.
  static std::shared_ptr<Event> newEvent(const std::shared_ptr<EventStore>& store) {
    auto event = Event::eventWithEventStore(store);
    event->setTitle("Dentist");
    event->setStartDate(Date(1710496800));
    event->setEndDate(Date(1710500400));
    return event;
  }

  // Counts events of any calendar from the epoch to 2e9 seconds after it, which covers the events
  // made here; it counts what the store shows, so it is zero whenever the store hides events.
  static std::size_t fetchedCount(const std::shared_ptr<EventStore>& store) {
    return store->eventsMatchingPredicate(store->predicateForEvents(Date(0), Date(2e9))).size();
  }

  TemporaryDataFolder folder_;
};

TEST_F(EventStoreAccessTest, TheUserIsAskedOnceAndTheAnswerComesOnALaterTurn) {
  for (const bool grant : {true, false}) {
    SCOPED_TRACE(grant ? "granted" : "refused");
    // A fresh folder per case, so the second case starts again from NotDetermined instead of the
    // first case's recorded answer.
    TemporaryDataFolder fresh;
    EventStore::setAccessRequestAnswer(grant);
    auto store = EventStore::create();
    ASSERT_EQ(EventStore::authorizationStatusForEntityType(), AuthorizationStatus::NotDetermined);
    // The request count is global to the test program, so the checks are relative to its value
    // here.
    const int before = EventStore::accessRequestCount();

    Answer answer;
    store->requestAccessToEntityType(recordInto(answer));
    EXPECT_EQ(EventStore::accessRequestCount(), before + 1);
    // The completion is not called inside requestAccessToEntityType, even though the answer is
    // already known.
    EXPECT_EQ(answer.calls, 0);
    // The answer is recorded at once; only the completion waits for the run loop.
    EXPECT_EQ(EventStore::authorizationStatusForEntityType(),
              grant ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
    // One turn is enough to deliver the completion, and it comes exactly once, with no error.
    RunLoop::main().runOneTurn();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.granted, grant);
    EXPECT_FALSE(answer.hadError);

    // Asking again answers from the record, whatever the user would say now.
    EventStore::setAccessRequestAnswer(!grant);
    Answer again;
    store->requestAccessToEntityType(recordInto(again));
    RunLoop::main().runOneTurn();
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(again.granted, grant);
    // The second request is counted like the first, though its answer comes from the record.
    EXPECT_EQ(EventStore::accessRequestCount(), before + 2);
  }
}

TEST_F(EventStoreAccessTest, RestrictedAccessIsNotGrantedOnRequest) {
  // Restricted is set directly; the request then completes with false on the run loop and leaves
  // the status Restricted.
  EventStore::setAuthorizationStatus(AuthorizationStatus::Restricted);
  Answer answer;
  EventStore::create()->requestAccessToEntityType(recordInto(answer));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(answer.calls, 1);
  EXPECT_FALSE(answer.granted);
  EXPECT_EQ(EventStore::authorizationStatusForEntityType(), AuthorizationStatus::Restricted);
}

TEST_F(EventStoreAccessTest, WithoutAccessNothingIsReadOrChanged) {
  EventStore::setAuthorizationStatus(AuthorizationStatus::Authorized);
  auto store = EventStore::create();
  auto stored = newEvent(store);
  // The one event is saved while authorized, then the file's bytes are kept to prove at the end
  // that no refused call wrote anything.
  ASSERT_FALSE(store->saveEvent(stored, Span::ThisEvent));
  const auto file = store->file();
  std::ostringstream before;
  before << std::ifstream(file).rdbuf();

  for (const auto status :
       {AuthorizationStatus::Denied, AuthorizationStatus::Restricted, AuthorizationStatus::NotDetermined}) {
    // The status is traced as its number, since the enum has no printer here.
    SCOPED_TRACE(static_cast<int>(status));
    EventStore::setAuthorizationStatus(status);
    auto event = newEvent(store);
    const auto saveError = store->saveEvent(event, Span::ThisEvent);
    // A new event is refused and gets no identifier.
    ASSERT_TRUE(saveError);
    EXPECT_EQ(saveError->code, ErrorCode::EventStoreNotAuthorized);
    EXPECT_EQ(event->eventIdentifier(), std::nullopt);
    stored->setTitle("Changed");
    // Updating and removing the stored event are refused alike, and it keeps its identifier
    // because nothing was removed.
    const auto updateError = store->saveEvent(stored, Span::ThisEvent);
    ASSERT_TRUE(updateError);
    EXPECT_EQ(updateError->code, ErrorCode::EventStoreNotAuthorized);
    const auto removeError = store->removeEvent(stored, Span::ThisEvent);
    ASSERT_TRUE(removeError);
    EXPECT_EQ(removeError->code, ErrorCode::EventStoreNotAuthorized);
    EXPECT_TRUE(stored->eventIdentifier());
    auto calendar = Calendar::calendarWithEventStore(store);
    calendar->setTitle("Work");
    // The calendar save is refused as well; this check only asks for an error, not its code.
    EXPECT_TRUE(store->saveCalendar(calendar));

    // Reads hide everything: a new store object sees nothing either, and there are no calendars
    // and no default calendar.
    EXPECT_EQ(fetchedCount(store), 0u);
    EXPECT_EQ(fetchedCount(EventStore::create()), 0u);
    EXPECT_TRUE(store->calendars().empty());
    EXPECT_EQ(store->defaultCalendarForNewEvents(), nullptr);
  }
  std::ostringstream after;
  after << std::ifstream(file).rdbuf();
  // The file's bytes are the same as before the loop, so all refusals happened before any write.
  EXPECT_EQ(after.str(), before.str());
  EventStore::setAuthorizationStatus(AuthorizationStatus::Authorized);
  // Once authorized again, the same store object shows the event saved at the start: the reads
  // above hid it rather than lost it.
  EXPECT_EQ(fetchedCount(store), 1u);
}

TEST_F(EventStoreAccessTest, APlatformWithoutTheRequestOperationNeitherAsksNorGuards) {
  EventStore::setAuthorizationStatus(AuthorizationStatus::Denied);
  // Denied is set first to show that, without the request operation, the status reads Authorized
  // whatever was recorded.
  EventStore::setRespondsToRequestAccess(false);
  EXPECT_FALSE(EventStore::respondsToRequestAccess());
  auto store = EventStore::create();
  const int before = EventStore::accessRequestCount();
  Answer answer;
  {
    // The capture covers only the request, which writes exactly one log line.
    Log::Capture log;
    store->requestAccessToEntityType(recordInto(answer));
    EXPECT_EQ(log.lines().size(), 1u);
  }
  RunLoop::main().runUntilIdle();
  // The completion is never called, not even after the run loop is drained, and the request is not
  // counted.
  EXPECT_EQ(answer.calls, 0);
  EXPECT_EQ(EventStore::accessRequestCount(), before);

  // Such a platform has no access gate at all.
  EXPECT_EQ(EventStore::authorizationStatusForEntityType(), AuthorizationStatus::Authorized);
  EXPECT_FALSE(store->saveEvent(newEvent(store), Span::ThisEvent));
  EXPECT_EQ(fetchedCount(store), 1u);
}

TEST_F(EventStoreAccessTest, ObserversHearOfEachChangeOnALaterTurn) {
  EventStore::setAuthorizationStatus(AuthorizationStatus::Authorized);
  // The notification's name is pinned to its literal text.
  EXPECT_EQ(EventStore::kEKEventStoreChangedNotification, "EKEventStoreChangedNotification");
  int heard = 0;
  int heardByRemoved = 0;
  // Observers belong to the class, not to a store object, so they hear changes made through any
  // store object created later.
  const auto token = EventStore::addChangeObserver([&] { ++heard; });
  const auto removedToken = EventStore::addChangeObserver([&] { ++heardByRemoved; });
  auto store = EventStore::create();

  auto event = newEvent(store);
  ASSERT_FALSE(store->saveEvent(event, Span::ThisEvent));
  EXPECT_EQ(heard, 0);
  // The change happened before this removal but was not yet delivered; the removed observer still
  // hears nothing, so delivery goes to whoever is registered when the turn runs.
  EventStore::removeChangeObserver(removedToken);  // before the notification's turn
  RunLoop::main().runOneTurn();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(heardByRemoved, 0);

  // One notification per change, from any store object; none for a refused change.
  event->setTitle("Moved");
  ASSERT_FALSE(store->saveEvent(event, Span::ThisEvent));
  auto other = EventStore::create();
  ASSERT_FALSE(other->saveEvent(newEvent(other), Span::ThisEvent));
  ASSERT_FALSE(store->removeEvent(event, Span::ThisEvent));
  // The second removal is refused, the event being gone, so the four calls give three changes:
  // heard goes from 1 to 4.
  ASSERT_TRUE(store->removeEvent(event, Span::ThisEvent));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(heard, 4);

  EventStore::removeChangeObserver(token);
  // With no observer left, a change is heard by no one.
  ASSERT_FALSE(other->saveEvent(newEvent(other), Span::ThisEvent));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(heard, 4);
}

}  // namespace
}  // namespace platform::eventkit
