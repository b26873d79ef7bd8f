#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/eventkit/Calendar.h"
#include "platform/eventkit/Error.h"
#include "platform/eventkit/Event.h"
#include "platform/foundation/Date.h"

namespace platform::eventkit {

struct CalendarContents;
struct EventRecord;
class ICalendarFile;

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// Which occurrences a change applies to. Events do not repeat here, so both mean the one event.
enum class Span { ThisEvent = 0, FutureEvents = 1 };

// Which events a fetch answers: those overlapping [startDate, endDate) in the calendars
// named, or in every calendar when none are named.
struct EventPredicate {
  foundation::Date startDate;
  foundation::Date endDate;
  std::optional<std::vector<std::string>> calendarIdentifiers;
};

// The device's calendar store: "Calendar.ics" in the documents folder, a VCALENDAR (or
// several, one after the other) with a VEVENT per event, which other calendar programs
// may share. Every store object
// reads the file when made, and again when it has changed since. A change is applied to
// the file as it is at that moment, under the data folder's lock, and touches only the
// event or calendar changed: what other store objects, processes and programs wrote
// stays. Nothing of the calendar can be read or changed until the user has granted access.
class EventStore : public std::enable_shared_from_this<EventStore> {
 public:
  using AccessCompletion = std::function<void(bool granted, std::optional<Error> error)>;
  using ObserverToken = std::uint64_t;

  // Posted after every change a store object makes to the calendar.
  static inline const std::string kEKEventStoreChangedNotification = "EKEventStoreChangedNotification";

  static std::shared_ptr<EventStore> create();
  ~EventStore();
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  // The user's answer about access, kept in the standard user defaults so that it
  // survives a restart as the platform's does. A platform version without the request
  // operation has no such gate: there the status always reads Authorized.
  static AuthorizationStatus authorizationStatusForEntityType();
  static void setAuthorizationStatus(AuthorizationStatus status);

  // Asks the user when the status is NotDetermined and records the answer; otherwise
  // answers from the status. The completion runs on a later turn of the main run loop.
  // Without the request operation (see `respondsToRequestAccess`) nothing happens but a
  // log line, as calling a missing operation would.
  void requestAccessToEntityType(AccessCompletion completion);

  // Whether this platform version has the request operation; true unless switched off.
  static bool respondsToRequestAccess();
  static void setRespondsToRequestAccess(bool responds);
  // What "the user" answers to the next access requests; true (grant) unless set.
  static void setAccessRequestAnswer(bool grant);
  // How many times the request operation has been called in this process.
  static int accessRequestCount();

  // None, and no calendars, without access.
  std::shared_ptr<Calendar> defaultCalendarForNewEvents();
  std::vector<std::shared_ptr<Calendar>> calendars();
  // Stores a new calendar of this store, or a changed title.
  std::optional<Error> saveCalendar(const std::shared_ptr<Calendar>& calendar);

  // Stores a new event (it gets an identifier, and the default calendar when it has
  // none) or the changes to a stored one, writing the file before answering.
  std::optional<Error> saveEvent(const std::shared_ptr<Event>& event, Span span);
  std::optional<Error> removeEvent(const std::shared_ptr<Event>& event, Span span);

  // `calendars` none for all of them.
  EventPredicate predicateForEvents(
      foundation::Date startDate, foundation::Date endDate,
      const std::optional<std::vector<std::shared_ptr<Calendar>>>& calendars = std::nullopt) const;
  // The events that start before the range's end and end after its start (an event
  // without an end, or as long as it is short, counts when its moment lies in the
  // range), by start date; none without access. Each call gives new event objects.
  std::vector<std::shared_ptr<Event>> eventsMatchingPredicate(const EventPredicate& predicate);

  // Every change is posted as kEKEventStoreChangedNotification (no sender: every store
  // object shares the one calendar) through the default notification centre, on a later
  // turn of the main run loop, once per change. These register and remove a plain
  // observer of it; one removed before that turn is not called.
  static ObserverToken addChangeObserver(std::function<void()> observer);
  static void removeChangeObserver(ObserverToken token);

  // Whether the calendar file was too large to read (foundation::kMostDataFileBytes)
  // when last looked at: it is left as it is and never written, the store shows no
  // events, and every change fails with ErrorCode::StoreReadOnly.
  bool isReadOnly();

  const std::filesystem::path& file() const;

 private:
  struct Storage;
  explicit EventStore(std::filesystem::path file);

  void refreshIfChanged();
  void reload();
  void adopt(CalendarContents contents);
  // Applies `edit` to the file as it is now and writes it; `edit` answers why it may
  // not be changed, or none. Called with the store's mutex held.
  std::optional<Error> change(const std::function<std::optional<Error>(ICalendarFile& now)>& edit);
  std::shared_ptr<Calendar> calendarWithIdentifier(const std::string& identifier) const;
  void fill(Event& event, const EventRecord& record) const;

  std::unique_ptr<Storage> storage_;
};

}  // namespace platform::eventkit
