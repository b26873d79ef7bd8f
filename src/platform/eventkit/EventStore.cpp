/*
 * Keeps an in-memory copy of a calendar file and changes that file for the application. Calls that
 * read or change calendars and events take the store's mutex and first call refreshIfChanged,
 * which reloads when the file's stamp differs from the one last read; reload and change both end
 * in adopt, which swaps in new contents while reusing the calendar objects already handed out.
 * Every write goes through change: under a folder lock it reads the file afresh, edits the parsed
 * file, checks that the new text reads back whole, writes it, adopts it and posts a notification.
 * Access requests are answered from a process-wide setting and the answer kept in user defaults.
 */
#include "platform/eventkit/EventStore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/eventkit/ICalendarFile.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/FolderLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UserDefaults.h"

namespace platform::eventkit {
namespace {

using foundation::Date;

// Holds the stored status as an integer; without the key the status reads as NotDetermined.
constexpr std::string_view kAuthorizationStatusKey = "platform.eventkit.authorizationStatus";
// The moments the file can hold: the years 1 to 3000, which libical reads back.
constexpr double kEarliestMoment = -62135596800.0;  // 0001-01-01T00:00:00Z
constexpr double kLatestMoment = 32535216000.0;     // 3001-01-01T00:00:00Z, not included

// Process-wide, with atomics so any thread may read and set them; by default requests are answered
// and granted.
struct AccessSettings {
  std::atomic<bool> respondsToRequest{true};
  std::atomic<bool> answer{true};
  std::atomic<int> requests{0};
};

AccessSettings& accessSettings() {
  static AccessSettings settings;
  return settings;
}

bool authorized() { return EventStore::authorizationStatusForEntityType() == AuthorizationStatus::Authorized; }

Error notAuthorized() {
  return {ErrorCode::EventStoreNotAuthorized, "the user has not granted access to the calendar"};
}

// Every change reaches the observers on a later turn of the main run loop, through the
// default notification centre, so that observers run on the main thread.
void postChanged() {
  // Posted on a later turn, so observers learn of a change only after the changing call has
  // returned.
  foundation::RunLoop::main().performOnMainThread([] {
    foundation::NotificationCenter::defaultCenter().postNotificationName(EventStore::kEKEventStoreChangedNotification);
  });
}

// An absent date is not checked here; callers decide whether one is needed. NaN and infinities
// fail isfinite, and the upper bound is excluded.
std::optional<Error> checkDate(const std::optional<Date>& date) {
  if (!date) return std::nullopt;
  const double seconds = date->timeIntervalSince1970();
  if (std::isfinite(seconds) && seconds >= kEarliestMoment && seconds < kLatestMoment) return std::nullopt;
  return Error{ErrorCode::DateOutOfRange, "the event's dates must lie in the years 1 to 3000"};
}

}  // namespace

// Every field is guarded by mutex; the stamp is what refreshIfChanged compares with the file's
// current one.
struct EventStore::Storage {
  explicit Storage(std::filesystem::path path) : file(std::move(path)) {}

  std::mutex mutex;
  std::filesystem::path file;
  CalendarContents contents;                         // what the file holds
  std::optional<foundation::FileStamp> stamp;        // of the file read, none when there was none
  bool tooLarge = false;                             // the file read was over the bound
  std::vector<std::shared_ptr<Calendar>> calendars;  // in the order of `contents.calendars`
};

EventStore::EventStore(std::filesystem::path file) : storage_(std::make_unique<Storage>(std::move(file))) {}

EventStore::~EventStore() = default;

std::shared_ptr<EventStore> EventStore::create() {
  std::shared_ptr<EventStore> store(new EventStore(foundation::SearchPaths::documentsFolder() / "Calendar.ics"));
  // adopt uses weak_from_this, so the first read waits until the store is held by a shared_ptr;
  // reload expects the mutex held.
  std::lock_guard lock(store->storage_->mutex);
  store->reload();
  return store;
}

const std::filesystem::path& EventStore::file() const { return storage_->file; }

bool EventStore::isReadOnly() {
  std::lock_guard lock(storage_->mutex);
  // Refreshed first, so the answer follows the file as it is now rather than as last read.
  refreshIfChanged();
  return storage_->tooLarge;
}

// Access

AuthorizationStatus EventStore::authorizationStatusForEntityType() {
  // Without request support every caller counts as authorized; any stored number other than the
  // three statuses reads as NotDetermined.
  if (!respondsToRequestAccess()) return AuthorizationStatus::Authorized;
  const auto stored = foundation::UserDefaults::standard()->integerForKey(kAuthorizationStatusKey);
  switch (stored) {
    case static_cast<int>(AuthorizationStatus::Restricted):
      return AuthorizationStatus::Restricted;
    case static_cast<int>(AuthorizationStatus::Denied):
      return AuthorizationStatus::Denied;
    case static_cast<int>(AuthorizationStatus::Authorized):
      return AuthorizationStatus::Authorized;
    default:
      return AuthorizationStatus::NotDetermined;
  }
}

void EventStore::setAuthorizationStatus(AuthorizationStatus status) {
  const auto defaults = foundation::UserDefaults::standard();
  if (status == AuthorizationStatus::NotDetermined) {
    defaults->removeObjectForKey(kAuthorizationStatusKey);
  } else {
    defaults->setInteger(static_cast<int>(status), kAuthorizationStatusKey);
  }
  defaults->synchronize();
}

void EventStore::requestAccessToEntityType(AccessCompletion completion) {
  if (!respondsToRequestAccess()) {
    foundation::Log::write("EventStore::requestAccessToEntityType", "is not available on this platform version");
    return;
  }
  auto& settings = accessSettings();
  // Counted before the status is looked at, so requests answered from a stored status count too.
  ++settings.requests;
  bool granted = false;
  // Only an undetermined status takes the set answer, and stores it: once Denied is stored, a
  // later setAccessRequestAnswer(true) changes nothing until the status is reset.
  if (const auto status = authorizationStatusForEntityType(); status == AuthorizationStatus::NotDetermined) {
    granted = settings.answer;
    setAuthorizationStatus(granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
  } else {
    granted = status == AuthorizationStatus::Authorized;
  }
  // The completion runs on a later turn of the main run loop, always without an error.
  foundation::RunLoop::main().performOnMainThread([completion = std::move(completion), granted] {
    if (completion) completion(granted, std::nullopt);
  });
}

bool EventStore::respondsToRequestAccess() { return accessSettings().respondsToRequest; }
void EventStore::setRespondsToRequestAccess(bool responds) { accessSettings().respondsToRequest = responds; }
void EventStore::setAccessRequestAnswer(bool grant) { accessSettings().answer = grant; }
int EventStore::accessRequestCount() { return accessSettings().requests; }

// Change notification

EventStore::ObserverToken EventStore::addChangeObserver(std::function<void()> observer) {
  // The registration is released to the caller as the token and stays until removeChangeObserver
  // receives it; a null observer is skipped when notified.
  return foundation::NotificationCenter::defaultCenter()
      .addObserver(kEKEventStoreChangedNotification, nullptr,
                   [observer = std::move(observer)](const foundation::Notification&) {
                     if (observer) observer();
                   })
      .release();
}

void EventStore::removeChangeObserver(ObserverToken token) {
  foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

// The store's copy of the file

void EventStore::refreshIfChanged() {
  // Two absent stamps compare equal, so a file that still does not exist is not read again. The
  // caller holds the mutex.
  if (foundation::fileStampOf(storage_->file) != storage_->stamp) reload();
}

void EventStore::reload() {
  using Failure = foundation::FileContents::Failure;
  const auto& path = storage_->file;
  auto now = foundation::readFile(path);
  // What the path holds when it cannot be read, so that it is not read again and again.
  storage_->stamp = now.stamp ? now.stamp : foundation::fileStampOf(path);
  // Set from this read alone, so a file that has shrunk under the bound makes the store writable
  // again.
  storage_->tooLarge = now.failure == Failure::TooLarge;
  switch (now.failure) {
    case Failure::None: {
      auto file = ICalendarFile::parse(now.bytes);
      // A damaged file is still adopted for what could be read; the damage is only logged here.
      if (!file.damage().empty()) {
        foundation::Log::write("EventStore", "reading " + path.string() + ": " + file.damageDescription() +
                                                 "; it is kept aside before it is next written");
      }
      adopt(file.contents());
      return;
    }
    case Failure::NotFound:
      break;
    case Failure::TooLarge:
      foundation::Log::write("EventStore", "reading " + path.string() + ": " + now.reason +
                                               "; it is left as it is, and the calendar cannot be changed");
      break;
    default:
      foundation::Log::write("EventStore", "cannot read " + path.string() + ": " + now.reason);
      break;
  }
  // Missing, too large or unreadable, the store then shows fresh contents while this read leaves
  // the file itself untouched.
  adopt(ICalendarFile::freshContents());
}

void EventStore::adopt(CalendarContents contents) {
  // The calendar objects handed out stay the store's, taking the stored titles.
  std::vector<std::shared_ptr<Calendar>> calendars;
  for (const auto& record : contents.calendars) {
    // Matched by identifier, so a Calendar a caller already holds is kept and takes the stored
    // title; calendars no longer in the file drop out of the list.
    auto calendar = calendarWithIdentifier(record.identifier);
    if (!calendar) calendar.reset(new Calendar(weak_from_this(), record.identifier, record.title));
    calendar->title_ = record.title;
    calendars.push_back(std::move(calendar));
  }
  storage_->calendars = std::move(calendars);
  storage_->contents = std::move(contents);
}

// Returns the edit's own error, a refusal or a write failure; the store's copy and stamp change
// only when the file was written.
std::optional<Error> EventStore::change(const std::function<std::optional<Error>(ICalendarFile& now)>& edit) {
  using Failure = foundation::FileContents::Failure;
  using foundation::FileChange;
  const auto& path = storage_->file;
  // Taken around the whole change: a damaged file is moved aside, and the file written
  // is the one this store then knows, with no other Korvix coming in between.
  const auto lock = foundation::FolderLock::take(path.parent_path());
  if (!lock) return Error{ErrorCode::WriteFailed, "another Korvix kept the data folder locked too long"};

  std::optional<Error> refusal;
  std::optional<ICalendarFile> damaged;   // the file read, when it did not read whole
  std::optional<ICalendarFile> salvaged;  // what could be read of it, once it is aside
  std::optional<CalendarContents> written;
  const auto apply = [&](const foundation::FileContents& now) -> FileChange {
    // apply can run twice, before and after a damaged file is set aside, so it first clears what
    // an earlier run left.
    refusal.reset();
    damaged.reset();
    const auto refuse = [&](Error error) {
      refusal = std::move(error);
      return FileChange::refused(refusal->message);
    };
    ICalendarFile file;
    switch (now.failure) {
      case Failure::None:
        // A file that does not read whole is refused and kept for setting aside, so none of it is
        // overwritten.
        file = ICalendarFile::parse(now.bytes);
        if (!file.damage().empty()) {
          damaged = std::move(file);
          return refuse({ErrorCode::WriteFailed, path.string() + " does not read whole"});
        }
        break;
      case Failure::NotFound:
        // After the damaged file is set aside the path is empty, and what was read of it becomes
        // the base of the edit.
        if (salvaged) file = *salvaged;
        break;
      case Failure::TooLarge:
        // The store turns read-only at once, without waiting for the next reload.
        storage_->tooLarge = true;
        return refuse({ErrorCode::StoreReadOnly, path.string() + " is left as it is: " + now.reason});
      default:
        return refuse({ErrorCode::WriteFailed, "cannot read " + path.string() + ": " + now.reason});
    }
    if (auto error = edit(file)) return refuse(std::move(*error));
    std::string text = file.text();
    // The text is parsed again before writing and the store adopts that parse, so its copy matches
    // what the next read of the file gives.
    auto check = ICalendarFile::parse(text);
    if (!check.damage().empty()) {
      return refuse({ErrorCode::WriteFailed, "the calendar does not read back: " + check.damageDescription()});
    }
    written = check.contents();
    return FileChange::writing(std::move(text));
  };

  auto failure = foundation::changeSharedFile(path, apply);
  // Only a refusal for damage leads to a second try; any other failure returns below.
  if (failure && damaged) {
    // Nothing of a damaged file is lost: it goes aside, and what could be read of it
    // makes the new file.
    if (!foundation::keepAside(path, damaged->damageDescription())) {
      return Error{ErrorCode::WriteFailed, "cannot keep the unreadable " + path.string() + " aside"};
    }
    salvaged = std::move(damaged);
    damaged.reset();
    // The second run finds no file and edits the salvaged contents.
    failure = foundation::changeSharedFile(path, apply);
  }
  if (failure) {
    // A refusal from apply is reported as it is; otherwise the failure text comes from the
    // shared-file change itself.
    auto error = refusal.value_or(Error{ErrorCode::WriteFailed, "cannot write " + path.string() + ": " + *failure});
    // Refusals such as NoCalendar go back to the caller without a log line.
    if (error.code == ErrorCode::WriteFailed || error.code == ErrorCode::StoreReadOnly) {
      foundation::Log::write("EventStore", error.message);
    }
    return error;
  }
  // Taking the stamp of the file just written keeps the next refreshIfChanged from reading it
  // back.
  storage_->stamp = foundation::fileStampOf(path);
  storage_->tooLarge = false;
  adopt(std::move(*written));
  postChanged();
  return std::nullopt;
}

std::shared_ptr<Calendar> EventStore::calendarWithIdentifier(const std::string& identifier) const {
  const auto& calendars = storage_->calendars;
  const auto it = std::ranges::find(calendars, identifier, &Calendar::calendarIdentifier);
  return it == calendars.end() ? nullptr : *it;
}

void EventStore::fill(Event& event, const EventRecord& record) const {
  event.eventIdentifier_ = record.identifier;
  event.title_ = record.title;
  event.startDate_ = record.startDate;
  event.endDate_ = record.endDate;
  event.allDay_ = record.allDay;
  event.location_ = record.location;
  event.notes_ = record.notes;
  event.calendar_ = calendarWithIdentifier(record.calendarIdentifier);
}

// Calendars

std::shared_ptr<Calendar> EventStore::defaultCalendarForNewEvents() {
  // Checked before the lock: an unauthorized caller gets null here, and an empty list from
  // calendars().
  if (!authorized()) return nullptr;
  std::lock_guard lock(storage_->mutex);
  refreshIfChanged();
  return calendarWithIdentifier(storage_->contents.defaultCalendarIdentifier);
}

std::vector<std::shared_ptr<Calendar>> EventStore::calendars() {
  if (!authorized()) return {};
  std::lock_guard lock(storage_->mutex);
  refreshIfChanged();
  return storage_->calendars;
}

std::optional<Error> EventStore::saveCalendar(const std::shared_ptr<Calendar>& calendar) {
  if (!calendar) return Error{ErrorCode::ObjectNotInStore, "no calendar to save"};
  if (!authorized()) return notAuthorized();
  std::lock_guard lock(storage_->mutex);
  refreshIfChanged();
  if (calendar->store_.lock().get() != this) {
    return Error{ErrorCode::ObjectBelongsToDifferentStore, "the calendar belongs to another event store"};
  }
  // A title of only spaces, tabs or line breaks counts as none.
  if (calendar->title().find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
    return Error{ErrorCode::CalendarHasNoTitle, "a calendar needs a title"};
  }
  const CalendarRecord record{calendar->calendarIdentifier(), calendar->title()};
  const bool isNew = !calendarWithIdentifier(record.identifier);
  // A new calendar becomes the store's object for it.
  if (isNew) storage_->calendars.push_back(calendar);
  auto error = change([&](ICalendarFile& file) -> std::optional<Error> {
    file.putCalendar(record);
    return std::nullopt;
  });
  if (error && isNew) std::erase(storage_->calendars, calendar);
  return error;
}

// Events

std::optional<Error> EventStore::saveEvent(const std::shared_ptr<Event>& event, Span) {
  if (!event) return Error{ErrorCode::ObjectNotInStore, "no event to save"};
  if (!authorized()) return notAuthorized();
  std::lock_guard lock(storage_->mutex);
  refreshIfChanged();
  if (event->store_.lock().get() != this) {
    return Error{ErrorCode::ObjectBelongsToDifferentStore, "the event belongs to another event store"};
  }
  if (!event->startDate_) return Error{ErrorCode::NoStartDate, "the event has no start date"};
  if (auto error = checkDate(event->startDate_)) return error;
  if (auto error = checkDate(event->endDate_)) return error;
  // An end equal to the start passes; the queries then treat the event as a single moment.
  if (event->endDate_ && *event->endDate_ < *event->startDate_) {
    return Error{ErrorCode::DatesInverted, "the event ends before it starts"};
  }
  // Chosen outside the edit, so a second run of apply writes the same identifier.
  const std::string identifier = event->eventIdentifier_ ? *event->eventIdentifier_ : makeIdentifier();
  auto error = change([&](ICalendarFile& file) -> std::optional<Error> {
    const auto& contents = file.contents();
    // Checked against the file as just read, so a calendar removed elsewhere is refused; with none
    // set, the file's default is taken.
    const std::string calendar =
        event->calendar_ ? event->calendar_->calendarIdentifier() : contents.defaultCalendarIdentifier;
    if (std::ranges::find(contents.calendars, calendar, &CalendarRecord::identifier) == contents.calendars.end()) {
      return Error{ErrorCode::NoCalendar, "the event's calendar is not one of the store's"};
    }
    const EventRecord record{identifier,     event->title_,    *event->startDate_, event->endDate_,
                             event->allDay_, event->location_, event->notes_,      calendar};
    // putEvent is told whether the event has no identifier yet; its false is reported as the event
    // no longer being stored.
    if (!file.putEvent(record, !event->eventIdentifier_)) {
      return Error{ErrorCode::ObjectNotInStore, "the event is no longer in the store"};
    }
    return std::nullopt;
  });
  if (error) return error;
  // The event takes what the file holds now.
  const auto& events = storage_->contents.events;
  if (const auto it = std::ranges::find(events, identifier, &EventRecord::identifier); it != events.end()) {
    fill(*event, *it);
  }
  return std::nullopt;
}

std::optional<Error> EventStore::removeEvent(const std::shared_ptr<Event>& event, Span) {
  if (!event) return Error{ErrorCode::ObjectNotInStore, "no event to remove"};
  if (!authorized()) return notAuthorized();
  std::lock_guard lock(storage_->mutex);
  refreshIfChanged();
  if (event->store_.lock().get() != this) {
    return Error{ErrorCode::ObjectBelongsToDifferentStore, "the event belongs to another event store"};
  }
  if (!event->eventIdentifier_) return Error{ErrorCode::ObjectNotInStore, "the event is not in the store"};
  auto error = change([&](ICalendarFile& file) -> std::optional<Error> {
    if (!file.removeEvent(*event->eventIdentifier_)) {
      return Error{ErrorCode::ObjectNotInStore, "the event is not in the store"};
    }
    return std::nullopt;
  });
  if (error) return error;
  // Saving it again stores it as a new event.
  event->eventIdentifier_.reset();
  return std::nullopt;
}

EventPredicate EventStore::predicateForEvents(
    Date startDate, Date endDate, const std::optional<std::vector<std::shared_ptr<Calendar>>>& calendars) const {
  EventPredicate predicate{startDate, endDate, std::nullopt};
  // No list matches every calendar; a given list, even an empty one, matches only its calendars,
  // with null entries skipped.
  if (calendars) {
    predicate.calendarIdentifiers.emplace();
    for (const auto& calendar : *calendars) {
      if (calendar) predicate.calendarIdentifiers->push_back(calendar->calendarIdentifier());
    }
  }
  return predicate;
}

std::vector<std::shared_ptr<Event>> EventStore::eventsMatchingPredicate(const EventPredicate& predicate) {
  if (!authorized()) return {};
  // An empty or inverted range matches nothing, checked before the lock.
  if (!(predicate.startDate < predicate.endDate)) return {};
  std::lock_guard lock(storage_->mutex);
  refreshIfChanged();
  const auto overlaps = [&](const EventRecord& record) {
    const Date start = record.startDate;
    // No end, or one before the start, makes the event a moment at its start.
    const Date end = std::max(record.endDate.value_or(start), start);
    // A moment belongs to the half-open range that holds it; anything longer must
    // reach into the range, touching it is not enough.
    if (end == start) return predicate.startDate <= start && start < predicate.endDate;
    // For 10:00 to 11:00: a moment at 11:00 and an event from 09:00 to 10:00 are left out, while
    // one from 10:59 to 12:00 is kept.
    return start < predicate.endDate && end > predicate.startDate;
  };
  const auto inCalendars = [&](const EventRecord& record) {
    return !predicate.calendarIdentifiers ||
           std::ranges::find(*predicate.calendarIdentifiers, record.calendarIdentifier) !=
               predicate.calendarIdentifiers->end();
  };
  std::vector<const EventRecord*> matching;
  for (const auto& record : storage_->contents.events) {
    if (inCalendars(record) && overlaps(record)) matching.push_back(&record);
  }
  // Stable, so events with the same start keep the file's order.
  std::ranges::stable_sort(matching, {}, [](const EventRecord* record) { return record->startDate; });
  std::vector<std::shared_ptr<Event>> events;
  for (const EventRecord* record : matching) {
    // Each call makes fresh Event objects; two queries never return the same object for one
    // record.
    std::shared_ptr<Event> event(new Event(weak_from_this()));
    fill(*event, *record);
    events.push_back(std::move(event));
  }
  return events;
}

}  // namespace platform::eventkit
