/*
 * Tests the event store against its calendar file, an iCalendar file in the test's data folder,
 * reading results back through fresh store objects and through libical directly. Helpers build and
 * print UTC moments, wrap a parsed file in LibicalView, which owns libical's root, and turn errors
 * into gtest assertion results. The fixture sets the device zone to Berlin and authorizes the
 * store before each test, resets the zone after, and drains the run loop around both. Cases cover
 * round trips of texts and dates, all-day days, updates, removals, refusals, fetch ranges,
 * calendars, foreign, damaged or oversized files, failed and concurrent writes, and byte-for-byte
 * keeping of foreign content.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "FileSizeLimit.h"
#include "TemporaryDataFolder.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace platform::eventkit {
namespace {

using foundation::Date;
using foundation::DateFormatter;
using foundation::Log;
using foundation::RunLoop;
using korvix::testing::TemporaryDataFolder;

// Moments are written out in UTC so that the expectations do not share the store's
// time zone arithmetic.
Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  // timegm reads the fields as UTC, regardless of the process's zone or the device zone the
  // fixture sets for the store.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return Date(static_cast<double>(::timegm(&tm)));
}

// A moment as a UTC text, for comparisons whose failures show which moment it was.
std::string utcText(const std::optional<Date>& date) {
  if (!date) return "none";
  // The cast drops any fraction of a second; if gmtime_r fails the text stays "?".
  const auto seconds = static_cast<std::time_t>(date->timeIntervalSince1970());
  std::tm tm{};
  char text[32] = "?";
  if (::gmtime_r(&seconds, &tm)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%SZ", &tm);
  return text;
}

std::string contentsOf(const std::filesystem::path& path) {
  // Binary mode keeps the CRLF line ends, which the byte-for-byte comparisons depend on.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The calendar file as another program sees it: parsed by libical itself.
class LibicalView {
 public:
  // Parses the file's whole text; the root is null if libical cannot parse it, so tests check
  // root() before walking it.
  explicit LibicalView(const std::filesystem::path& path) : root_(icalparser_parse_string(contentsOf(path).c_str())) {}

  icalcomponent* root() const { return root_.get(); }

  // The components live as long as the view.
  std::vector<icalcomponent*> events() && = delete;
  // Walks the root's VEVENT children in file order with libical's iterator, which is kept in the
  // root itself; each walk runs to its end before returning.
  std::vector<icalcomponent*> events() const& {
    std::vector<icalcomponent*> events;
    for (auto* event = icalcomponent_get_first_component(root(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(root(), ICAL_VEVENT_COMPONENT)) {
      events.push_back(event);
    }
    return events;
  }

 private:
  struct Free {
    // Frees the whole tree, so every pointer from events() or root() is dangling once the view is
    // gone.
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
  };
  std::unique_ptr<icalcomponent, Free> root_;
};

::testing::AssertionResult succeeded(const std::optional<Error>& error) {
  // Success is an empty optional; a failure shows the code as a number with the message.
  if (!error) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "error " << static_cast<int>(error->code) << ": " << error->message;
}

::testing::AssertionResult failsWith(const std::optional<Error>& error, ErrorCode expected) {
  // Fails when there is no error at all and when the code differs, printing the code actually
  // returned.
  if (!error) return ::testing::AssertionFailure() << "no error";
  if (error->code != expected) {
    return ::testing::AssertionFailure() << "error " << static_cast<int>(error->code) << ": " << error->message;
  }
  return ::testing::AssertionSuccess();
}

std::string day(const icaltimetype& time) {
  char buffer[16];
  // Writes the date fields as YYYYMMDD, the text of an iCalendar DATE, so days compare as strings;
  // 16 bytes hold the 8 digits and the terminator.
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", time.year, time.month, time.day);
  return buffer;
}

class EventStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drains work queued by an earlier test before this test changes the zone.
    RunLoop::main().runUntilIdle();
    // All-day events are days of the device's time zone; one with summer time shows
    // that days are not counted as 86400 seconds.
    DateFormatter::setDeviceTimeZone("Europe/Berlin");
    // Authorization is a class-wide status, so each test sets it instead of relying on a request
    // or an earlier test.
    EventStore::setAuthorizationStatus(AuthorizationStatus::Authorized);
  }
  void TearDown() override {
    RunLoop::main().runUntilIdle();
    // nullopt returns the device zone to its default for whatever runs next.
    DateFormatter::setDeviceTimeZone(std::nullopt);
  }

  // The store reads and writes Calendar.ics in the temporary folder; tests read and write that
  // path directly to see or fake what is on disk.
  std::filesystem::path calendarFile() const { return folder_.path() / "Calendar.ics"; }
  std::filesystem::path inFolder(const char* name) const { return folder_.path() / name; }

  // EXPECT rather than ASSERT so a failed save still returns the event; callers compare what the
  // save settled, such as all-day dates.
  static std::shared_ptr<Event> saved(const std::shared_ptr<EventStore>& store, std::string title, Date start,
                                      std::optional<Date> end, bool allDay = false) {
    auto event = Event::eventWithEventStore(store);
    event->setTitle(std::move(title));
    event->setStartDate(start);
    event->setEndDate(end);
    event->setAllDay(allDay);
    EXPECT_TRUE(succeeded(store->saveEvent(event, Span::ThisEvent)));
    return event;
  }

  static std::vector<std::shared_ptr<Event>> everything(const std::shared_ptr<EventStore>& store) {
    // A range wide enough for every event made here; the store returns them in start order.
    return store->eventsMatchingPredicate(store->predicateForEvents(utc(1900, 1, 1), utc(2999, 1, 1)));
  }

  static std::vector<std::string> titles(const std::vector<std::shared_ptr<Event>>& events) {
    std::vector<std::string> titles;
    // A missing title shows as "?" so a vector comparison still tells which event it was.
    for (const auto& event : events) titles.push_back(event->title().value_or("?"));
    return titles;
  }

 private:
  TemporaryDataFolder folder_;
};

TEST_F(EventStoreTest, TextsComeBackUnchangedThroughTheFileAndLibicalReadsThem) {
  struct Texts {
    std::string title, location, notes;
  };
  // Each case mixes non-ASCII text with characters the file format escapes, such as comma,
  // semicolon, backslash and newline, or text that only looks like an escape.
  const std::vector<Texts> cases = {
      {"Grüße aus Köln – 日本語 🎉", "Café «Zur Post», Straße 1; 2. Stock", "Erste Zeile\nzweite Zeile\n\ndritte"},
      {"a,b;c:d\\e", "\\n is not a newline", "\"quoted\" 'text', tab\tinside"},
      // Longer than a line of the file, so libical folds it, between multi-byte letters.
      {std::string(40, 'x') + "äöüßÄÖÜ€" + std::string(30, 'y') + "日本語日本語日本語日本語日本語", "l",
       "\nleading newline"},
  };
  auto store = EventStore::create();
  std::vector<std::shared_ptr<Event>> events;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto event = Event::eventWithEventStore(store);
    event->setTitle(cases[i].title);
    event->setLocation(cases[i].location);
    event->setNotes(cases[i].notes);
    // Starts at 10, 11 and 12 UTC, so the reread, in start order, lines up with the cases by
    // index.
    event->setStartDate(utc(2024, 3, 15, 10 + static_cast<int>(i)));
    event->setEndDate(utc(2024, 3, 15, 11 + static_cast<int>(i), 30));
    ASSERT_TRUE(succeeded(store->saveEvent(event, Span::ThisEvent)));
    ASSERT_TRUE(event->eventIdentifier());
    // A new event without a calendar gets the store's default on save.
    EXPECT_EQ(event->calendar(), store->defaultCalendarForNewEvents());
    events.push_back(event);
  }

  // A new store object reads the file, so the values compared come from disk, not from objects in
  // memory.
  const auto reread = everything(EventStore::create());
  ASSERT_EQ(reread.size(), cases.size());
  const LibicalView file(calendarFile());
  ASSERT_TRUE(file.root());
  // No errors means libical found nothing to flag in what the store wrote.
  EXPECT_EQ(icalcomponent_count_errors(file.root()), 0);
  const auto vevents = file.events();
  ASSERT_EQ(vevents.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].title);
    EXPECT_EQ(reread[i]->eventIdentifier(), events[i]->eventIdentifier());
    EXPECT_EQ(reread[i]->title(), cases[i].title);
    EXPECT_EQ(reread[i]->location(), cases[i].location);
    EXPECT_EQ(reread[i]->notes(), cases[i].notes);
    EXPECT_EQ(reread[i]->startDate(), events[i]->startDate());
    EXPECT_EQ(reread[i]->endDate(), events[i]->endDate());
    EXPECT_FALSE(reread[i]->allDay());
    EXPECT_EQ(reread[i]->calendar()->calendarIdentifier(), events[i]->calendar()->calendarIdentifier());

    icalcomponent* vevent = vevents[i];
    EXPECT_STREQ(icalcomponent_get_uid(vevent), events[i]->eventIdentifier()->c_str());
    EXPECT_STREQ(icalcomponent_get_summary(vevent), cases[i].title.c_str());
    EXPECT_STREQ(icalcomponent_get_location(vevent), cases[i].location.c_str());
    EXPECT_STREQ(icalcomponent_get_description(vevent), cases[i].notes.c_str());
    const icaltimetype start = icalcomponent_get_dtstart(vevent);
    const icaltimetype end = icalcomponent_get_dtend(vevent);
    // Timed events are written in UTC, so icaltime_as_timet needs no zone to give back the same
    // seconds.
    EXPECT_TRUE(icaltime_is_utc(start));
    EXPECT_TRUE(icaltime_is_utc(end));
    EXPECT_EQ(static_cast<double>(icaltime_as_timet(start)), events[i]->startDate()->timeIntervalSince1970());
    EXPECT_EQ(static_cast<double>(icaltime_as_timet(end)), events[i]->endDate()->timeIntervalSince1970());
  }
}

TEST_F(EventStoreTest, WhatTheFileCannotHoldIsSettledAtSave) {
  auto store = EventStore::create();
  auto event = Event::eventWithEventStore(store);
  event->setTitle("  padded\r\nline  ");
  event->setLocation("");
  event->setNotes(" \t ");
  // The fractions .75 and .25 both go down, to whole seconds, so the store truncates rather than
  // rounds: rounding would have moved the start up a second.
  event->setStartDate(Date(1710496800.75));
  event->setEndDate(Date(1710500400.25));
  ASSERT_TRUE(succeeded(store->saveEvent(event, Span::ThisEvent)));

  // iCalendar has no fractions of seconds nor carriage returns, libical trims spaces
  // around a value, and an empty value is no value: the event takes what was stored.
  EXPECT_EQ(event->title(), "padded\nline");
  EXPECT_EQ(event->location(), std::nullopt);
  EXPECT_EQ(event->notes(), std::nullopt);
  EXPECT_EQ(event->startDate(), Date(1710496800));
  EXPECT_EQ(event->endDate(), Date(1710500400));
  // A new store object reads the same settled values, so the saved object and the file agree.
  const auto reread = everything(EventStore::create());
  ASSERT_EQ(reread.size(), 1u);
  EXPECT_EQ(reread[0]->title(), event->title());
  EXPECT_EQ(reread[0]->location(), std::nullopt);
  EXPECT_EQ(reread[0]->notes(), std::nullopt);
  EXPECT_EQ(reread[0]->startDate(), event->startDate());
  EXPECT_EQ(reread[0]->endDate(), event->endDate());
}

TEST_F(EventStoreTest, AllDayEventsAreWholeDaysOfTheDeviceTimeZone) {
  struct Case {
    const char* name;
    Date start;
    std::optional<Date> end;
    Date storedStart;
    std::optional<Date> storedEnd;
    const char* startDay;
    // For this table, a stored start is the Berlin midnight that opens the start's day and a
    // stored end the midnight after the end's day.
    const char* endDay;  // DTEND, the day after the last one; "" for none
  };
  // Berlin midnights: 23:00 UTC the day before in winter, 22:00 in summer (31 March to 27 October 2024).
  const std::vector<Case> cases = {
      {"within one day", utc(2024, 3, 15, 9), utc(2024, 3, 15, 11), utc(2024, 3, 14, 23), utc(2024, 3, 15, 23),
       "20240315", "20240316"},
      {"midnight to next midnight", utc(2024, 3, 14, 23), utc(2024, 3, 15, 23), utc(2024, 3, 14, 23),
       utc(2024, 3, 15, 23), "20240315", "20240316"},
      {"start and end alike", utc(2024, 3, 14, 23), utc(2024, 3, 14, 23), utc(2024, 3, 14, 23), utc(2024, 3, 15, 23),
       "20240315", "20240316"},
      {"into a second day", utc(2024, 3, 14, 23), utc(2024, 3, 16, 8), utc(2024, 3, 14, 23), utc(2024, 3, 16, 23),
       "20240315", "20240317"},
      {"late evening is that day", utc(2024, 3, 15, 22, 30), std::nullopt, utc(2024, 3, 14, 23), std::nullopt,
       "20240315", ""},
      {"day of 23 hours", utc(2024, 3, 31, 12), utc(2024, 3, 31, 12), utc(2024, 3, 30, 23), utc(2024, 3, 31, 22),
       "20240331", "20240401"},
      {"day of 25 hours", utc(2024, 10, 27, 12), utc(2024, 10, 27, 12), utc(2024, 10, 26, 22), utc(2024, 10, 27, 23),
       "20241027", "20241028"},
  };
  // "late evening" at 22:30 UTC is 23:30 in Berlin, still that day, so it starts at the midnight
  // before, 23:00 UTC the day before, and without an end no DTEND is written.
  auto store = EventStore::create();
  std::vector<std::shared_ptr<Event>> events;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The save rewrites the event's own dates: in winter a start at 09:00 UTC becomes 23:00 UTC
    // the day before and an end at 11:00 the following 23:00 UTC; on the spring change day the
    // closing midnight is 22:00 UTC, 23 hours after the opening one.
    auto event = saved(store, c.name, c.start, c.end, /*allDay=*/true);
    EXPECT_EQ(event->startDate(), c.storedStart);
    EXPECT_EQ(event->endDate(), c.storedEnd);
    events.push_back(event);
  }

  auto reread = everything(EventStore::create());
  const LibicalView file(calendarFile());
  const auto vevents = file.events();
  ASSERT_EQ(vevents.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Found by identifier because several all-day starts tie, so fetch order alone does not match
    // events to cases.
    const auto it = std::ranges::find(reread, events[i]->eventIdentifier(), &Event::eventIdentifier);
    ASSERT_NE(it, reread.end());
    EXPECT_TRUE((*it)->allDay());
    EXPECT_EQ((*it)->startDate(), cases[i].storedStart);
    EXPECT_EQ((*it)->endDate(), cases[i].storedEnd);

    const icaltimetype start =
        icalproperty_get_dtstart(icalcomponent_get_first_property(vevents[i], ICAL_DTSTART_PROPERTY));
    // A DATE value without a time is how all-day events are written.
    EXPECT_TRUE(icaltime_is_date(start));
    EXPECT_EQ(day(start), cases[i].startDay);
    icalproperty* end = icalcomponent_get_first_property(vevents[i], ICAL_DTEND_PROPERTY);
    // An empty endDay means no DTEND property at all, not an empty one.
    if (*cases[i].endDay) {
      ASSERT_TRUE(end);
      EXPECT_TRUE(icaltime_is_date(icalproperty_get_dtend(end)));
      EXPECT_EQ(day(icalproperty_get_dtend(end)), cases[i].endDay);
    } else {
      EXPECT_FALSE(end);
    }
  }

  // The same file shows other days to a device elsewhere: the days stay, not the moments.
  DateFormatter::setDeviceTimeZone("America/New_York");
  reread = everything(EventStore::create());
  const auto it = std::ranges::find(reread, events[0]->eventIdentifier(), &Event::eventIdentifier);
  ASSERT_NE(it, reread.end());
  EXPECT_EQ((*it)->startDate(), utc(2024, 3, 15, 4));
}

TEST_F(EventStoreTest, SavingAStoredEventUpdatesItInPlace) {
  auto store = EventStore::create();
  auto event = saved(store, "Draft", utc(2024, 3, 15, 10), utc(2024, 3, 15, 11));
  const auto identifier = event->eventIdentifier();
  saved(store, "Other", utc(2024, 3, 16, 10), utc(2024, 3, 16, 11));

  event->setTitle("Final");
  event->setLocation("Room 4");
  event->setStartDate(utc(2024, 3, 17, 9));
  // Clearing the end is saved too: the reread below has none.
  event->setEndDate(std::nullopt);
  ASSERT_TRUE(succeeded(store->saveEvent(event, Span::ThisEvent)));
  EXPECT_EQ(event->eventIdentifier(), identifier);

  // An event read through another store object updates the same entry as well.
  auto second = EventStore::create();
  auto fetched = everything(second);
  // Other now comes first because Final moved to a later start; fetches sort by start, not by
  // save.
  ASSERT_EQ(titles(fetched), (std::vector<std::string>{"Other", "Final"}));
  EXPECT_EQ(fetched[1]->eventIdentifier(), identifier);
  EXPECT_EQ(fetched[1]->location(), "Room 4");
  EXPECT_EQ(fetched[1]->endDate(), std::nullopt);
  fetched[1]->setNotes("moved");
  // Saved with FutureEvents, the event is still updated in place through the second object.
  ASSERT_TRUE(succeeded(second->saveEvent(fetched[1], Span::FutureEvents)));

  const LibicalView file(calendarFile());
  // Still two VEVENTs: each update replaced the entry rather than adding one.
  EXPECT_EQ(file.events().size(), 2u);
  // The first object, which did not make the second save, sees its notes.
  const auto reread = everything(store);
  ASSERT_EQ(reread.size(), 2u);
  EXPECT_EQ(reread[1]->notes(), "moved");
  EXPECT_EQ(reread[1]->title(), "Final");
}

TEST_F(EventStoreTest, RemovedEventsAreGoneFromStoreAndFile) {
  auto store = EventStore::create();
  auto kept = saved(store, "Kept", utc(2024, 3, 15, 10), utc(2024, 3, 15, 11));
  auto removed = saved(store, "Removed", utc(2024, 3, 15, 12), utc(2024, 3, 15, 13));

  ASSERT_TRUE(succeeded(store->removeEvent(removed, Span::ThisEvent)));
  // Removal clears the identifier, which is what later lets the same object be saved again as new.
  EXPECT_EQ(removed->eventIdentifier(), std::nullopt);
  EXPECT_EQ(titles(everything(store)), std::vector<std::string>{"Kept"});
  EXPECT_EQ(titles(everything(EventStore::create())), std::vector<std::string>{"Kept"});
  const LibicalView file(calendarFile());
  const auto vevents = file.events();
  ASSERT_EQ(vevents.size(), 1u);
  EXPECT_STREQ(icalcomponent_get_uid(vevents[0]), kept->eventIdentifier()->c_str());

  // Removing it again, or an event never saved, is an error; saving it again adds it anew.
  EXPECT_TRUE(failsWith(store->removeEvent(removed, Span::ThisEvent), ErrorCode::ObjectNotInStore));
  EXPECT_TRUE(
      failsWith(store->removeEvent(Event::eventWithEventStore(store), Span::ThisEvent), ErrorCode::ObjectNotInStore));
  ASSERT_TRUE(succeeded(store->saveEvent(removed, Span::ThisEvent)));
  EXPECT_TRUE(removed->eventIdentifier());
  EXPECT_EQ(everything(store).size(), 2u);

  // Events are changed through the store object that made or fetched them.
  auto other = EventStore::create();
  // Removing through another store object is refused although the event is in the file.
  EXPECT_TRUE(failsWith(other->removeEvent(kept, Span::ThisEvent), ErrorCode::ObjectBelongsToDifferentStore));
  // An event another store object removed meanwhile can no longer be updated.
  ASSERT_TRUE(succeeded(other->removeEvent(everything(other)[0], Span::ThisEvent)));
  kept->setTitle("Edited");
  EXPECT_TRUE(failsWith(store->saveEvent(kept, Span::ThisEvent), ErrorCode::ObjectNotInStore));
}

TEST_F(EventStoreTest, RefusedEventsLeaveTheStoreAsItWas) {
  auto store = EventStore::create();
  auto otherStore = EventStore::create();
  auto strangeCalendar = Calendar::calendarWithEventStore(store);  // never saved
  // NaN is one of the non-finite values the store must refuse as out of range.
  const double nan = std::numeric_limits<double>::quiet_NaN();

  struct Case {
    const char* name;
    std::function<void(Event&)> edit;
    std::shared_ptr<EventStore> maker;
    ErrorCode expected;
  };
  // Each case starts from a valid 10:00 to 11:00 event and breaks one thing; an end at 09:59:59 is
  // one second before the start.
  const std::vector<Case> cases = {
      {"no start", [](Event& e) { e.setStartDate(std::nullopt); }, store, ErrorCode::NoStartDate},
      {"end before start", [](Event& e) { e.setEndDate(utc(2024, 3, 15, 9, 59, 59)); }, store,
       ErrorCode::DatesInverted},
      {"start not a number", [&](Event& e) { e.setStartDate(Date(nan)); }, store, ErrorCode::DateOutOfRange},
      {"infinite end", [](Event& e) { e.setEndDate(Date(std::numeric_limits<double>::infinity())); }, store,
       ErrorCode::DateOutOfRange},
      {"after the year 3000", [](Event& e) { e.setEndDate(utc(3001, 1, 1)); }, store, ErrorCode::DateOutOfRange},
      {"calendar not in the store", [&](Event& e) { e.setCalendar(strangeCalendar); }, store, ErrorCode::NoCalendar},
      {"made by another store", [](Event&) {}, otherStore, ErrorCode::ObjectBelongsToDifferentStore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made by c.maker but always saved through store, so only the last case crosses store objects.
    auto event = Event::eventWithEventStore(c.maker);
    event->setTitle("Refused");
    event->setStartDate(utc(2024, 3, 15, 10));
    event->setEndDate(utc(2024, 3, 15, 11));
    c.edit(*event);
    const auto error = store->saveEvent(event, Span::ThisEvent);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, c.expected);
    // Every refusal carries a message, not just a code, and leaves the event without an
    // identifier.
    EXPECT_FALSE(error->message.empty());
    EXPECT_EQ(event->eventIdentifier(), std::nullopt);
  }
  // No file exists: opening the store created none and no refused save wrote one.
  EXPECT_FALSE(std::filesystem::exists(calendarFile()));
  EXPECT_TRUE(everything(store).empty());
  // A null event is refused with ObjectNotInStore.
  EXPECT_TRUE(failsWith(store->saveEvent(nullptr, Span::ThisEvent), ErrorCode::ObjectNotInStore));
}

TEST_F(EventStoreTest, FetchFindsEventsOverlappingTheHalfOpenRangeInStartOrder) {
  auto store = EventStore::create();
  // Saved out of order, so that the order fetched is the store's doing.
  saved(store, "B 11-12", utc(2024, 3, 15, 11), utc(2024, 3, 15, 12));
  saved(store, "A 10-11", utc(2024, 3, 15, 10), utc(2024, 3, 15, 11));
  saved(store, "C at 12", utc(2024, 3, 15, 12), std::nullopt);
  saved(store, "Z at 12, no length", utc(2024, 3, 15, 12), utc(2024, 3, 15, 12));
  saved(store, "E 9-13", utc(2024, 3, 15, 9), utc(2024, 3, 15, 13));
  saved(store, "D all 16 March", utc(2024, 3, 16, 12), std::nullopt, /*allDay=*/true);
  saved(store, "F all 17 March", utc(2024, 3, 17, 12), utc(2024, 3, 17, 12), /*allDay=*/true);

  struct Case {
    Date start, end;
    std::vector<std::string> expected;
  };
  // An event from s to e is found for the range from a to b when a < b, s < b and e > a; an event
  // without length counts when a <= s < b. D, all day without an end, is the single moment of its
  // midnight, 23:00 UTC the day before; F runs from its opening midnight to the next, so a range
  // starting at 22:59:59 of its last evening finds it and one starting at 23:00 does not.
  const std::vector<Case> cases = {
      {utc(2024, 3, 15, 10), utc(2024, 3, 15, 11), {"E 9-13", "A 10-11"}},
      // A ends as the range starts and C is at its end: touching is not overlapping.
      {utc(2024, 3, 15, 11), utc(2024, 3, 15, 12), {"E 9-13", "B 11-12"}},
      // A moment at the range's start is in it.
      {utc(2024, 3, 15, 12), utc(2024, 3, 15, 12, 0, 1), {"E 9-13", "C at 12", "Z at 12, no length"}},
      {utc(2024, 3, 15, 13), utc(2024, 3, 15, 23), {}},
      // All-day events without an end are their midnight; with one, the whole day.
      {utc(2024, 3, 15, 23), utc(2024, 3, 15, 23, 0, 1), {"D all 16 March"}},
      {utc(2024, 3, 15, 23, 0, 1), utc(2024, 3, 16, 22), {}},
      {utc(2024, 3, 17, 22, 59, 59), utc(2024, 3, 18, 3), {"F all 17 March"}},
      {utc(2024, 3, 17, 23), utc(2024, 3, 18, 3), {}},
      {utc(2024, 3, 16, 22), utc(2024, 3, 16, 23), {}},
      // An empty or inverted range holds nothing, not even an event spanning it.
      {utc(2024, 3, 15, 10, 30), utc(2024, 3, 15, 10, 30), {}},
      {utc(2024, 3, 15, 10, 45), utc(2024, 3, 15, 10, 15), {}},
  };
  for (const auto& c : cases) {
    // The trace prints the expected titles, which tell the cases apart.
    SCOPED_TRACE(testing::PrintToString(c.expected));
    EXPECT_EQ(titles(store->eventsMatchingPredicate(store->predicateForEvents(c.start, c.end))), c.expected);
  }
}

TEST_F(EventStoreTest, CalendarsPersistAndNarrowTheFetch) {
  auto store = EventStore::create();
  // A new store shows one calendar, titled "Calendar", which is also the default and can be
  // written to.
  const auto calendars = store->calendars();
  ASSERT_EQ(calendars.size(), 1u);
  const auto home = store->defaultCalendarForNewEvents();
  EXPECT_EQ(calendars[0], home);
  EXPECT_EQ(home->title(), "Calendar");
  EXPECT_TRUE(home->allowsContentModifications());

  auto work = Calendar::calendarWithEventStore(store);
  // A calendar needs a title before it can be saved.
  EXPECT_TRUE(failsWith(store->saveCalendar(work), ErrorCode::CalendarHasNoTitle));
  // Comma, semicolon and quotes check that calendar titles survive the file as event texts do.
  work->setTitle("Work, Büro; \"Team\"");
  ASSERT_TRUE(succeeded(store->saveCalendar(work)));
  // calendars() lists in saving order and returns the very objects the test holds.
  EXPECT_EQ(store->calendars(), (std::vector<std::shared_ptr<Calendar>>{home, work}));
  home->setTitle("Home");
  // The default calendar is renamed and saved like any other.
  ASSERT_TRUE(succeeded(store->saveCalendar(home)));

  saved(store, "at home", utc(2024, 3, 15, 10), utc(2024, 3, 15, 11));
  auto meeting = Event::eventWithEventStore(store);
  meeting->setTitle("at work");
  meeting->setStartDate(utc(2024, 3, 15, 12));
  meeting->setCalendar(work);
  // The meeting has only a start and is put in the work calendar; the other event falls to the
  // default.
  ASSERT_TRUE(succeeded(store->saveEvent(meeting, Span::ThisEvent)));

  auto reread = EventStore::create();
  const auto rereadCalendars = reread->calendars();
  ASSERT_EQ(rereadCalendars.size(), 2u);
  // A new store object finds both calendars by identifier, in the same order, with the renamed one
  // still the default.
  EXPECT_EQ(rereadCalendars[0]->calendarIdentifier(), home->calendarIdentifier());
  EXPECT_EQ(rereadCalendars[0]->title(), "Home");
  EXPECT_EQ(rereadCalendars[1]->calendarIdentifier(), work->calendarIdentifier());
  EXPECT_EQ(rereadCalendars[1]->title(), "Work, Büro; \"Team\"");
  EXPECT_EQ(reread->defaultCalendarForNewEvents(), rereadCalendars[0]);

  // nullopt means no filter; an empty vector is a filter that matches nothing.
  const auto fetch = [&](std::optional<std::vector<std::shared_ptr<Calendar>>> calendars) {
    return titles(reread->eventsMatchingPredicate(
        reread->predicateForEvents(utc(2024, 3, 15), utc(2024, 3, 16), std::move(calendars))));
  };
  EXPECT_EQ(fetch(std::nullopt), (std::vector<std::string>{"at home", "at work"}));
  EXPECT_EQ(fetch(std::vector{rereadCalendars[1]}), std::vector<std::string>{"at work"});
  EXPECT_EQ(fetch(std::vector{rereadCalendars[0]}), std::vector<std::string>{"at home"});
  EXPECT_EQ(fetch(rereadCalendars), (std::vector<std::string>{"at home", "at work"}));
  EXPECT_EQ(fetch(std::vector<std::shared_ptr<Calendar>>{}), std::vector<std::string>{});
  // Fetched events carry the store's own calendar objects.
  EXPECT_EQ(
      reread->eventsMatchingPredicate(reread->predicateForEvents(utc(2024, 3, 15), utc(2024, 3, 16)))[1]->calendar(),
      rereadCalendars[1]);
}

TEST_F(EventStoreTest, StoreObjectsAliveTogetherKeepEachOthersChanges) {
  auto first = EventStore::create();
  auto second = EventStore::create();
  // Each object saves while the other is alive; neither save drops the other's event, and a third
  // object sees both.
  saved(first, "from first", utc(2024, 3, 15, 10), std::nullopt);
  saved(second, "from second", utc(2024, 3, 15, 11), std::nullopt);
  const std::vector<std::string> both = {"from first", "from second"};
  EXPECT_EQ(titles(everything(first)), both);
  EXPECT_EQ(titles(everything(second)), both);
  EXPECT_EQ(titles(everything(EventStore::create())), both);
}

TEST_F(EventStoreTest, ReadsEventsOtherCalendarProgramsWrote) {
  // The file has its own VTIMEZONE at a fixed +02:00, a zone by database name, a floating time, an
  // unknown X- property, an event without UID and a repeated UID.
  std::ofstream(calendarFile())
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
         "BEGIN:VTIMEZONE\r\nTZID:Custom/Plus2\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
         "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
         "BEGIN:VEVENT\r\nUID:zoned\r\nSUMMARY:zone of the file\r\nDTSTART;TZID=Custom/Plus2:20240315T120000\r\n"
         "DURATION:PT1H30M\r\nX-OTHER:kept out of the way\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:named\r\nSUMMARY:zone by name\r\nDTSTART;TZID=America/New_York:20240315T120000\r\n"
         "END:VEVENT\r\n"
         "BEGIN:VEVENT\r\nSUMMARY:floating\\, no UID\r\nDTSTART:20240315T120000\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:named\r\nSUMMARY:same UID again\r\nDTSTART:20240316T000000Z\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
  Log::Capture log;
  auto store = EventStore::create();
  // Nothing of this file counts as damage, so nothing is logged.
  EXPECT_TRUE(log.lines().empty());
  const auto events = everything(store);
  ASSERT_EQ(titles(events),
            (std::vector<std::string>{"zone of the file", "floating, no UID", "zone by name", "same UID again"}));
  // 12:00 at +02:00 is 10:00 UTC and DURATION PT1H30M puts the end at 11:30; New York's 12:00 that
  // week is 16:00 UTC.
  EXPECT_EQ(events[0]->startDate(), utc(2024, 3, 15, 10));
  EXPECT_EQ(events[0]->endDate(), utc(2024, 3, 15, 11, 30));
  EXPECT_EQ(events[1]->startDate(), utc(2024, 3, 15, 11));  // the device's zone, Berlin
  EXPECT_EQ(events[2]->startDate(), utc(2024, 3, 15, 16));
  EXPECT_EQ(events[0]->eventIdentifier(), "zoned");
  EXPECT_EQ(events[2]->eventIdentifier(), "named");
  // Identifiers are unique in the store, and stay so once written.
  ASSERT_TRUE(events[1]->eventIdentifier() && events[3]->eventIdentifier());
  // The second event with UID "named" gets another identifier, since the first keeps that one.
  EXPECT_NE(events[3]->eventIdentifier(), "named");
  // Events of a foreign file belong to the default calendar.
  EXPECT_EQ(events[0]->calendar(), store->defaultCalendarForNewEvents());

  // Saving the event that had no UID writes the file; the reread shows that the identifiers made
  // up on reading are the ones written, for it and for the duplicate, and that the DURATION still
  // gives the end.
  ASSERT_TRUE(succeeded(store->saveEvent(events[1], Span::ThisEvent)));
  const auto reread = everything(EventStore::create());
  ASSERT_EQ(reread.size(), 4u);
  EXPECT_EQ(reread[1]->eventIdentifier(), events[1]->eventIdentifier());
  EXPECT_EQ(reread[3]->eventIdentifier(), events[3]->eventIdentifier());
  EXPECT_EQ(reread[0]->endDate(), utc(2024, 3, 15, 11, 30));
}

TEST_F(EventStoreTest, AFileCutShortKeepsEveryCompleteEvent) {
  const std::string complete =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
      "BEGIN:VEVENT\r\nUID:first\r\nDTSTART:20240315T100000Z\r\nDTEND:20240315T110000Z\r\nSUMMARY:first\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:second\r\nDTSTART;VALUE=DATE:20240316\r\nSUMMARY:second\r\nEND:VEVENT\r\n";
  // Where the file ends: in the third event, or just before it.
  const std::vector<std::string> cuts = {
      "",
      "BEGIN:VEV",
      "BEGIN:VEVENT\r\n",
      "BEGIN:VEVENT\r\nUID:thi",
      "BEGIN:VEVENT\r\nUID:third\r\nDTSTART:20240317T100000Z\r\n",
      "BEGIN:VEVENT\r\nUID:third\r\nDTSTART:20240317T100000Z\r\nBEGIN:VALARM\r\nACTI",
      "BEGIN:VEVENT\r\nUID:third\r\nDTSTART:20240317T100000Z\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
      "SUMMARY:thi",
  };
  // Every cut lacks the closing END:VCALENDAR and leaves the third event unfinished, at most a
  // partial line.
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut);
    // The copy kept aside by the previous case is removed so each case checks its own.
    std::filesystem::remove(inFolder("Calendar.ics.corrupt"));
    std::ofstream(calendarFile(), std::ios::binary | std::ios::trunc) << complete << cut;
    const std::string original = contentsOf(calendarFile());
    Log::Capture log;
    auto store = EventStore::create();
    // Exactly one log line, and it names the file.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Calendar.ics"), std::string::npos) << log.lines()[0];
    const auto events = everything(store);
    ASSERT_EQ(titles(events), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(events[0]->eventIdentifier(), "first");
    EXPECT_EQ(events[0]->endDate(), utc(2024, 3, 15, 11));
    EXPECT_TRUE(events[1]->allDay());
    // Reading alone keeps nothing aside.
    EXPECT_FALSE(std::filesystem::exists(inFolder("Calendar.ics.corrupt")));

    saved(store, "new", utc(2024, 3, 20, 10), std::nullopt);
    // The first write keeps the damaged bytes aside as Calendar.ics.corrupt, exactly as they were,
    // before replacing the file.
    EXPECT_EQ(contentsOf(inFolder("Calendar.ics.corrupt")), original);
    const auto reread = everything(EventStore::create());
    EXPECT_EQ(titles(reread), (std::vector<std::string>{"first", "second", "new"}));
    ASSERT_EQ(reread.size(), 3u);
    EXPECT_EQ(reread[0]->startDate(), utc(2024, 3, 15, 10));
    // The all-day "second" starts at its day's Berlin midnight, 23:00 UTC the evening before.
    EXPECT_EQ(reread[1]->startDate(), utc(2024, 3, 15, 23));
    EXPECT_TRUE(reread[1]->allDay());
  }
}

// Berlin's rules as a well-known calendar program writes them into its files.
constexpr const char* kWesternEuropeZone =
    "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
    "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

TEST_F(EventStoreTest, LocalTimesAroundAChangeOfTheClocksAreReadAsTheirWriterMeantThem) {
  // A time the clocks skip takes the offset from before the change (02:30 is 03:30
  // summer time); one they pass twice is its first occurrence.
  struct Case {
    const char* start;
    const char* end;
    Date expectedStart;
    Date expectedEnd;
  };
  // In New York the skipped 02:30 at the offset before the change is 07:30 UTC, and 03:30 summer
  // time is 07:30 UTC too, so that event has no length; 01:30 on the day the clocks go back is its
  // first, summer-time occurrence, 05:30 UTC, and 02:00 after the change is 07:00 UTC.
  const std::vector<Case> cases = {
      {";TZID=W. Europe Standard Time:20260329T020000", ";TZID=W. Europe Standard Time:20260329T023000",
       utc(2026, 3, 29, 1), utc(2026, 3, 29, 1, 30)},
      {";TZID=W. Europe Standard Time:20261025T020000", ";TZID=W. Europe Standard Time:20261025T023000",
       utc(2026, 10, 25, 0), utc(2026, 10, 25, 0, 30)},
      {";TZID=America/New_York:20260308T023000", ";TZID=America/New_York:20260308T033000", utc(2026, 3, 8, 7, 30),
       utc(2026, 3, 8, 7, 30)},
      {";TZID=America/New_York:20261101T013000", ";TZID=America/New_York:20261101T020000", utc(2026, 11, 1, 5, 30),
       utc(2026, 11, 1, 7)},
      // Floating times are the device's, Berlin.
      {":20260329T023000", ":20260329T040000", utc(2026, 3, 29, 1, 30), utc(2026, 3, 29, 2)},
      {":20261025T023000", ":20261025T033000", utc(2026, 10, 25, 0, 30), utc(2026, 10, 25, 2, 30)},
  };
  std::string file = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n") + kWesternEuropeZone;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Each event's UID is its case index, so check() can find it whatever the fetch order.
    file += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "\r\nDTSTART" + cases[i].start + "\r\nDTEND" + cases[i].end +
            "\r\nEND:VEVENT\r\n";
  }
  file += "END:VCALENDAR\r\n";
  std::ofstream(calendarFile(), std::ios::binary) << file;

  Log::Capture log;
  auto store = EventStore::create();
  EXPECT_TRUE(log.lines().empty());
  // A missing event adds a failure and moves on instead of asserting, so the other cases are still
  // checked.
  const auto check = [&](const std::vector<std::shared_ptr<Event>>& events) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].start);
      const auto it = std::ranges::find(events, std::optional(std::to_string(i)), &Event::eventIdentifier);
      if (it == events.end()) {
        ADD_FAILURE() << "the event is missing";
        continue;
      }
      // Compared as UTC texts so a failure shows the moments readably.
      EXPECT_EQ(utcText((*it)->startDate()), utcText(cases[i].expectedStart));
      EXPECT_EQ(utcText((*it)->endDate()), utcText(cases[i].expectedEnd));
    }
  };
  check(everything(store));
  // Nothing of the file is lost when it is next written.
  saved(store, "new", utc(2026, 3, 20, 10), std::nullopt);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(inFolder("Calendar.ics.corrupt")));
  const auto reread = everything(EventStore::create());
  EXPECT_EQ(reread.size(), cases.size() + 1);
  check(reread);
}

TEST_F(EventStoreTest, DaysAndWeeksOfADurationAreCalendarDays) {
  // Berlin, the device's zone, has days of 23 hours on 29 March 2026 and of 25 hours on
  // 25 October; hours and less are exact.
  struct Case {
    const char* start;
    const char* duration;
    Date expectedEnd;
    const char* endDay;  // the DTEND written for an all-day event
  };
  // DATE starts make all-day events: P1D on the spring change day ends 23 hours later, at 22:00
  // UTC, and P1W from four days before ends at summer midnight. From 10:00 Berlin before that
  // change, P1D lands at 10:00 summer time, 08:00 UTC, while PT24H lands at 09:00 UTC. P1DT2H from
  // 10:00 summer time, 08:00 UTC, adds a calendar day and then two hours, 12:00 winter time, 11:00
  // UTC. A UTC start takes P1D as 24 hours.
  const std::vector<Case> cases = {
      {";VALUE=DATE:20260315", "P1D", utc(2026, 3, 15, 23), "20260316"},
      {";VALUE=DATE:20260329", "P1D", utc(2026, 3, 29, 22), "20260330"},
      {";VALUE=DATE:20261025", "P1D", utc(2026, 10, 25, 23), "20261026"},
      {";VALUE=DATE:20260326", "P1W", utc(2026, 4, 1, 22), "20260402"},
      {";VALUE=DATE:20260327", "P2D", utc(2026, 3, 28, 23), "20260329"},
      {";TZID=Europe/Berlin:20260328T100000", "P1D", utc(2026, 3, 29, 8), nullptr},
      {";TZID=Europe/Berlin:20260328T100000", "PT24H", utc(2026, 3, 29, 9), nullptr},
      {";TZID=W. Europe Standard Time:20261024T100000", "P1DT2H", utc(2026, 10, 25, 11), nullptr},
      {":20261024T100000", "P1D", utc(2026, 10, 25, 9), nullptr},
      {":20260328T100000Z", "P1D", utc(2026, 3, 29, 10), nullptr},
  };
  std::string file = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n") + kWesternEuropeZone;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    file += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "\r\nDTSTART" + cases[i].start +
            "\r\nDURATION:" + cases[i].duration + "\r\nEND:VEVENT\r\n";
  }
  file += "END:VCALENDAR\r\n";
  std::ofstream(calendarFile(), std::ios::binary) << file;

  Log::Capture log;
  auto store = EventStore::create();
  EXPECT_TRUE(log.lines().empty());
  const auto check = [&](const std::vector<std::shared_ptr<Event>>& events) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].start) + " " + cases[i].duration);
      const auto it = std::ranges::find(events, std::optional(std::to_string(i)), &Event::eventIdentifier);
      if (it == events.end()) {
        ADD_FAILURE() << "the event is missing";
        continue;
      }
      // A DATE start makes the event all-day; those cases have an endDay and the timed ones null.
      EXPECT_EQ((*it)->allDay(), cases[i].endDay != nullptr);
      EXPECT_EQ(utcText((*it)->endDate()), utcText(cases[i].expectedEnd));
    }
  };
  check(everything(store));
  // Another event saved leaves these as they were written; an all-day one cut to its
  // first day there ends with that day.
  saved(store, "new", utc(2026, 3, 20, 10), std::nullopt);
  check(everything(EventStore::create()));
  auto events = everything(store);
  std::vector<std::string> durations;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto it = std::ranges::find(events, std::optional(std::to_string(i)), &Event::eventIdentifier);
    ASSERT_NE(it, events.end());
    // Only all-day events are changed: end set to start, which the save widens to the close of the
    // first day.
    if (!cases[i].endDay) continue;
    SCOPED_TRACE(std::string(cases[i].start) + " " + cases[i].duration);
    (*it)->setEndDate((*it)->startDate());
    ASSERT_TRUE(succeeded(store->saveEvent(*it, Span::ThisEvent)));
  }
  const LibicalView written(calendarFile());
  const auto vevents = written.events();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].start) + " " + cases[i].duration);
    const auto vevent =
        std::ranges::find_if(vevents, [&](icalcomponent* e) { return std::to_string(i) == icalcomponent_get_uid(e); });
    ASSERT_NE(vevent, vevents.end());
    icalproperty* end = icalcomponent_get_first_property(*vevent, ICAL_DTEND_PROPERTY);
    icalproperty* duration = icalcomponent_get_first_property(*vevent, ICAL_DURATION_PROPERTY);
    // Timed events the store did not edit keep their DURATION text exactly and gain no DTEND.
    if (!cases[i].endDay) {
      EXPECT_FALSE(end);
      ASSERT_TRUE(duration);
      EXPECT_STREQ(icaldurationtype_as_ical_string(icalproperty_get_duration(duration)), cases[i].duration);
      continue;
    }
    // An edited all-day event has DTEND instead of DURATION.
    EXPECT_FALSE(duration);
    ASSERT_TRUE(end);
    icaltimetype next = icalcomponent_get_dtstart(*vevent);
    // One day after the DATE start is the expected DTEND.
    icaltime_adjust(&next, 1, 0, 0, 0);
    EXPECT_EQ(day(icalproperty_get_dtend(end)), day(next));
  }
}

// Each parameter is a damaged file's bytes and how many events can still be read from it.
class DamagedCalendarFileTest : public EventStoreTest,
                                public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(DamagedCalendarFileTest, IsKeptAsideBeforeTheFirstWriteReplacesIt) {
  const auto& [damaged, readable] = GetParam();
  std::ofstream(calendarFile(), std::ios::binary) << damaged;
  const std::string original = contentsOf(calendarFile());
  {
    Log::Capture log;
    auto store = EventStore::create();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Calendar.ics"), std::string::npos) << log.lines()[0];
    // What could be read is there; nothing is touched by reading.
    EXPECT_EQ(everything(store).size(), static_cast<std::size_t>(readable));
    // The default calendar exists even when the file yields nothing.
    EXPECT_EQ(store->calendars().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(inFolder("Calendar.ics.corrupt")));

    saved(store, "new", utc(2024, 3, 20, 10), std::nullopt);
    EXPECT_EQ(contentsOf(inFolder("Calendar.ics.corrupt")), original);
    // The second save keeps nothing aside again, since the file it replaces is no longer damaged.
    saved(store, "newer", utc(2024, 3, 21, 10), std::nullopt);
  }
  // A new store object finds both new events alongside what could be read.
  EXPECT_EQ(everything(EventStore::create()).size(), static_cast<std::size_t>(readable) + 2);
  EXPECT_FALSE(std::filesystem::exists(inFolder("Calendar.ics.corrupt.1")));

  // A later damaged file does not replace the copy kept of the earlier one.
  std::ofstream(calendarFile(), std::ios::binary) << damaged;
  {
    Log::Capture log;
    // A new store object finds the file damaged again and, with the first name taken, keeps this
    // copy as .corrupt.1.
    saved(EventStore::create(), "again", utc(2024, 3, 22, 10), std::nullopt);
  }
  EXPECT_EQ(contentsOf(inFolder("Calendar.ics.corrupt")), original);
  EXPECT_EQ(contentsOf(inFolder("Calendar.ics.corrupt.1")), original);
}

// Cases: bytes that are no calendar, a calendar cut inside an event, an empty file, which is also
// logged and kept aside, and one event with an unreadable DTSTART beside a whole one.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedCalendarFileTest,
    ::testing::Values(std::pair<const char*, int>{"not a calendar at all\n\x01\xff", 0},
                      std::pair<const char*, int>{"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:cut\r\n"
                                                  "DTSTART:20240315T100000Z\r\nSUMMARY:cut off mid-",
                                                  0},
                      std::pair<const char*, int>{"", 0},
                      // One event without a readable start, one whole: the whole one shows.
                      std::pair<const char*, int>{
                          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                          "BEGIN:VEVENT\r\nUID:bad\r\nDTSTART:2024XX\r\nSUMMARY:bad\r\nEND:VEVENT\r\n"
                          "BEGIN:VEVENT\r\nUID:good\r\nDTSTART:20240315T100000Z\r\nSUMMARY:good\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n",
                          1}));

TEST_F(EventStoreTest, AFailedWriteIsAnErrorAndChangesNothing) {
  // A folder where the file belongs can be neither read, kept aside, nor replaced.
  std::filesystem::create_directory(calendarFile());
  Log::Capture log;
  auto store = EventStore::create();
  int notified = 0;
  const auto token = EventStore::addChangeObserver([&] { ++notified; });
  auto event = Event::eventWithEventStore(store);
  event->setStartDate(utc(2024, 3, 15, 10));
  // A start alone makes a valid event, so this save fails on the write only.
  const auto error = store->saveEvent(event, Span::ThisEvent);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, ErrorCode::WriteFailed);
  EXPECT_EQ(event->eventIdentifier(), std::nullopt);
  EXPECT_TRUE(everything(store).empty());
  auto calendar = Calendar::calendarWithEventStore(store);
  calendar->setTitle("Work");
  // A calendar save fails the same way, and the list still holds only the default.
  EXPECT_TRUE(failsWith(store->saveCalendar(calendar), ErrorCode::WriteFailed));
  EXPECT_EQ(store->calendars().size(), 1u);
  RunLoop::main().runUntilIdle();
  // A failed write queues no notification.
  EXPECT_EQ(notified, 0);
  EventStore::removeChangeObserver(token);
  // The directory standing in for the file is left where it was.
  EXPECT_TRUE(std::filesystem::is_directory(calendarFile()));
}

TEST_F(EventStoreTest, AFullDiskFailsTheSaveAndLeavesTheFileAsItWas) {
  auto store = EventStore::create();
  auto kept = saved(store, "Kept", utc(2024, 3, 15, 10), std::nullopt);
  const std::string before = contentsOf(calendarFile());
  int notified = 0;
  // Drains the notification of the first save before the observer is added, so only the refused
  // saves could count.
  RunLoop::main().runUntilIdle();
  const auto token = EventStore::addChangeObserver([&] { ++notified; });
  Log::Capture log;
  {
    // While `full` is in scope, writes of the file fail.
    korvix::testing::FileSizeLimit full(8);
    auto event = Event::eventWithEventStore(store);
    event->setTitle("Refused");
    event->setStartDate(utc(2024, 3, 16, 10));
    EXPECT_TRUE(failsWith(store->saveEvent(event, Span::ThisEvent), ErrorCode::WriteFailed));
    EXPECT_EQ(event->eventIdentifier(), std::nullopt);
    kept->setTitle("Edited");
    // An update of the stored event fails the same way.
    EXPECT_TRUE(failsWith(store->saveEvent(kept, Span::ThisEvent), ErrorCode::WriteFailed));
  }
  // The failures are logged.
  EXPECT_FALSE(log.lines().empty());
  EXPECT_EQ(contentsOf(calendarFile()), before);
  // The fetch shows Kept, the title in the file, although the object in memory now says Edited.
  EXPECT_EQ(titles(everything(store)), std::vector<std::string>{"Kept"});
  // The unfinished temporaries went with the failed writes.
  for (const auto& entry : std::filesystem::directory_iterator(calendarFile().parent_path())) {
    const auto name = entry.path().filename().string();
    // Only the calendar, names with the checked dot prefix and .json files may remain; a temporary
    // left by a failed write would show up here.
    EXPECT_TRUE(name == "Calendar.ics" || name.starts_with(".korvix") || name.ends_with(".json")) << name;
  }
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(notified, 0);
  EventStore::removeChangeObserver(token);
}

// Every component and property of a calendar as libical writes it: the calendar's own
// properties, then each component whole, subcomponents and parameters included.
std::multiset<std::string> partsOf(icalcomponent* root) {
  // A multiset ignores order and counts repeated identical parts; a component's text includes its
  // subcomponents, so any change inside an event changes that event's entry.
  std::multiset<std::string> parts;
  for (auto* property = icalcomponent_get_first_property(root, ICAL_ANY_PROPERTY); property;
       property = icalcomponent_get_next_property(root, ICAL_ANY_PROPERTY)) {
    // The text is copied into the set at once, since it belongs to libical.
    parts.insert(icalproperty_as_ical_string(property));
  }
  for (auto* component = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); component;
       component = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
    parts.insert(icalcomponent_as_ical_string(component));
  }
  return parts;
}

// What of `expected` is not in `actual`.
std::vector<std::string> missing(const std::multiset<std::string>& expected, const std::multiset<std::string>& actual) {
  std::vector<std::string> gone;
  // Both sets are sorted, so set_difference gives what `expected` holds more of, duplicates
  // counted; extra parts of `actual` are ignored.
  std::ranges::set_difference(expected, actual, std::back_inserter(gone));
  return gone;
}

// A calendar as another calendar program writes it: a weekly event in a zone of the
// file, with its people, an alarm and one occurrence moved; a to-do; an event without
// a start, which the store does not show.
const std::string kOtherProgramsCalendar =
    std::string(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other Vendor//Other Calendar 7.1//EN\r\n"
        "CALSCALE:GREGORIAN\r\nX-WR-CALNAME:Family\r\n") +
    kWesternEuropeZone +
    "BEGIN:VEVENT\r\nUID:standup@other.example\r\nDTSTAMP:20240101T090000Z\r\n"
    "DTSTART;TZID=W. Europe Standard Time:20240311T093000\r\n"
    "DTEND;TZID=W. Europe Standard Time:20240311T094500\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=10;BYDAY=MO\r\nEXDATE;TZID=W. Europe Standard Time:20240318T093000\r\n"
    "SUMMARY;LANGUAGE=en:Stand-up\r\nORGANIZER;CN=Ann Lee:mailto:ann@other.example\r\n"
    "ATTENDEE;CN=Bo Berg;ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED:mailto:bo@other.example\r\n"
    "ATTENDEE;CN=Cy Dahl;ROLE=OPT-PARTICIPANT;PARTSTAT=NEEDS-ACTION;RSVP=TRUE:mailto:cy@other.example\r\n"
    "STATUS:CONFIRMED\r\nCATEGORIES:WORK,DAILY\r\nSEQUENCE:3\r\nX-OTHER-COLOR:#ff8800\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Stand-up in 10 minutes\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:standup@other.example\r\nDTSTAMP:20240101T090000Z\r\n"
    "RECURRENCE-ID;TZID=W. Europe Standard Time:20240325T093000\r\n"
    "DTSTART;TZID=W. Europe Standard Time:20240325T100000\r\n"
    "DTEND;TZID=W. Europe Standard Time:20240325T101500\r\nSUMMARY:Stand-up (late)\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:todo@other.example\r\nDTSTAMP:20240101T090000Z\r\nSUMMARY:Book the room\r\n"
    "DUE:20240320T170000Z\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\n"
    "BEGIN:VEVENT\r\nUID:undated@other.example\r\nDTSTAMP:20240101T090000Z\r\nSUMMARY:Some day\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

TEST_F(EventStoreTest, WhatAnotherCalendarProgramWroteStaysThroughSavesAndEdits) {
  std::ofstream(calendarFile(), std::ios::binary) << kOtherProgramsCalendar;
  const LibicalView original(calendarFile());
  ASSERT_EQ(icalcomponent_count_errors(original.root()), 0);
  // The parts are libical's writing of the original, so the comparisons do not depend on how the
  // other program laid out or folded its lines.
  const auto originalParts = partsOf(original.root());

  // A new event leaves everything else as it was.
  auto store = EventStore::create();
  saved(store, "Dentist", utc(2024, 3, 12, 8), utc(2024, 3, 12, 9));
  {
    const LibicalView file(calendarFile());
    ASSERT_TRUE(file.root());
    EXPECT_EQ(icalcomponent_count_errors(file.root()), 0);
    // Nothing of the original is missing; the new event is an extra part, which missing() ignores.
    EXPECT_EQ(missing(originalParts, partsOf(file.root())), std::vector<std::string>{});
    // The new event is written after the foreign ones.
    EXPECT_STREQ(icalcomponent_get_summary(file.events().back()), "Dentist");
  }

  // The store shows the series' first occurrence and the moved one as events of their
  // own. Edited, each gets its new values and keeps the rest: the series its rule,
  // people, alarm and zone, the moved occurrence its place in the series.
  auto events = everything(store);
  // The to-do and the undated event are not shown; the series shows once, at its first occurrence,
  // and the moved occurrence on its own, with Dentist between them by start.
  ASSERT_EQ(titles(events), (std::vector<std::string>{"Stand-up", "Dentist", "Stand-up (late)"}));
  // 09:30 in the file's zone, on winter time then, is 08:30 UTC; the moved occurrence's 10:00 is
  // 09:00 UTC.
  EXPECT_EQ(events[0]->startDate(), utc(2024, 3, 11, 8, 30));
  EXPECT_EQ(events[2]->startDate(), utc(2024, 3, 25, 9));
  events[0]->setTitle("Stand-up, moved");
  events[0]->setLocation("Room 4");
  // 09:30 UTC is written back in the series' own zone as 10:30, as checked below.
  events[0]->setStartDate(utc(2024, 3, 11, 9, 30));
  events[0]->setEndDate(utc(2024, 3, 11, 9, 45));
  ASSERT_TRUE(succeeded(store->saveEvent(events[0], Span::ThisEvent)));
  events[2]->setNotes("Bring coffee");
  ASSERT_TRUE(succeeded(store->saveEvent(events[2], Span::ThisEvent)));

  const LibicalView file(calendarFile());
  ASSERT_TRUE(file.root());
  EXPECT_EQ(icalcomponent_count_errors(file.root()), 0);
  const auto vevents = file.events();
  ASSERT_EQ(vevents.size(), 4u);
  // Everything but the two events edited is as it was.
  auto untouched = originalParts;
  // The two edited events are taken out of the expectation by their original text; the zone, the
  // to-do, the undated event and the calendar's own properties must all remain.
  untouched.erase(icalcomponent_as_ical_string(original.events()[0]));
  untouched.erase(icalcomponent_as_ical_string(original.events()[1]));
  EXPECT_EQ(missing(untouched, partsOf(file.root())), std::vector<std::string>{});

  // In the series, only what the store manages has changed.
  const std::set<icalproperty_kind> managed = {ICAL_DTSTAMP_PROPERTY, ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY,
                                               ICAL_SUMMARY_PROPERTY, ICAL_LOCATION_PROPERTY};
  const auto othersOf = [&](icalcomponent* event) {
    std::multiset<std::string> others;
    for (auto* property = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
      const auto kind = icalproperty_isa(property);
      // Properties with the store's own X- prefix are left out too, since the store may add them.
      const bool ours =
          kind == ICAL_X_PROPERTY && std::string_view(icalproperty_get_x_name(property)).starts_with("X-KORVIX-");
      if (!ours && !managed.contains(kind)) others.insert(icalproperty_as_ical_string(property));
    }
    for (auto* alarm = icalcomponent_get_first_component(event, ICAL_ANY_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_ANY_COMPONENT)) {
      others.insert(icalcomponent_as_ical_string(alarm));
    }
    return others;
  };
  // Everything else of the series, its rule, exception date, people, categories, sequence, foreign
  // X- property and alarm, is as it was.
  EXPECT_EQ(othersOf(vevents[0]), othersOf(original.events()[0]));
  EXPECT_STREQ(icalcomponent_get_uid(vevents[0]), "standup@other.example");
  EXPECT_STREQ(icalcomponent_get_summary(vevents[0]), "Stand-up, moved");
  EXPECT_STREQ(icalcomponent_get_location(vevents[0]), "Room 4");
  EXPECT_STREQ(icalproperty_as_ical_string(icalcomponent_get_first_property(vevents[0], ICAL_DTSTART_PROPERTY)),
               "DTSTART;TZID=W. Europe Standard Time:20240311T103000\r\n");
  EXPECT_STREQ(icalproperty_as_ical_string(icalcomponent_get_first_property(vevents[0], ICAL_DTEND_PROPERTY)),
               "DTEND;TZID=W. Europe Standard Time:20240311T104500\r\n");
  // The moved occurrence still belongs to its series.
  EXPECT_EQ(othersOf(vevents[1]).count("RECURRENCE-ID;TZID=W. Europe Standard Time:20240325T093000\r\n"), 1u);
  EXPECT_STREQ(icalcomponent_get_uid(vevents[1]), "standup@other.example");
  EXPECT_STREQ(icalcomponent_get_description(vevents[1]), "Bring coffee");
  EXPECT_STREQ(icalcomponent_get_summary(vevents[1]), "Stand-up (late)");

  const auto reread = everything(EventStore::create());
  ASSERT_EQ(titles(reread), (std::vector<std::string>{"Stand-up, moved", "Dentist", "Stand-up (late)"}));
  EXPECT_EQ(reread[0]->startDate(), utc(2024, 3, 11, 9, 30));
  EXPECT_EQ(reread[0]->eventIdentifier(), events[0]->eventIdentifier());
  EXPECT_EQ(reread[2]->eventIdentifier(), events[2]->eventIdentifier());
  // Removed, an event of theirs goes, and only it.
  ASSERT_TRUE(succeeded(store->removeEvent(events[2], Span::ThisEvent)));
  const LibicalView after(calendarFile());
  EXPECT_EQ(after.events().size(), 3u);
  EXPECT_EQ(missing(untouched, partsOf(after.root())), std::vector<std::string>{});
}

// Replaces the file's bytes where it is, as a program that writes in place does, and
// puts its time of change back: nothing but the bytes tells the change.
void rewriteInPlace(const std::filesystem::path& path, const std::string& bytes) {
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // in|out writes over the existing bytes without truncating, so the new text must be as long as
  // the old, as the one-word swap in the test is.
  std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << bytes;
  // Access and change times from before are put back, so a reader that goes by times of change
  // sees none.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(EventStoreTest, AChangeIsMadeToTheFileAsItIsThenNotToACopyReadEarlier) {
  const auto calendar = [](const std::string& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n" + events + "END:VCALENDAR\r\n";
  };
  const std::string alpha = "BEGIN:VEVENT\r\nUID:a\r\nDTSTART:20240315T100000Z\r\nSUMMARY:Alpha\r\nEND:VEVENT\r\n";
  std::ofstream(calendarFile(), std::ios::binary) << calendar(alpha);
  auto first = EventStore::create();
  auto second = EventStore::create();

  // Another program replaces the file with one more event while both are open.
  const std::string other = "BEGIN:VEVENT\r\nUID:o\r\nDTSTART:20240315T110000Z\r\nSUMMARY:Other\r\nEND:VEVENT\r\n";
  // writeToFileAtomically returns no error on success; the file now holds Other as well, behind
  // both open store objects.
  ASSERT_FALSE(foundation::writeToFileAtomically(calendarFile(), calendar(alpha + other)));
  // first read the file before Other was added, yet its save keeps Other: the save starts from the
  // file as it now is.
  saved(first, "From first", utc(2024, 3, 15, 12), std::nullopt);
  EXPECT_EQ(titles(everything(second)), (std::vector<std::string>{"Alpha", "Other", "From first"}));

  // Another program changes it where it is, with nothing but the bytes to tell.
  std::string now = contentsOf(calendarFile());
  const auto at = now.find("SUMMARY:Alpha");
  ASSERT_NE(at, std::string::npos);
  // 13 is the length of "SUMMARY:Alpha", replaced by a text of the same length.
  now.replace(at, 13, "SUMMARY:Bravo");
  rewriteInPlace(calendarFile(), now);
  // The second object's save keeps Bravo although only the bytes changed, not the size or the
  // time.
  saved(second, "From second", utc(2024, 3, 15, 13), std::nullopt);
  const std::vector<std::string> all = {"Bravo", "Other", "From first", "From second"};
  EXPECT_EQ(titles(everything(EventStore::create())), all);
  // first also sees the latest file, including the other object's save.
  EXPECT_EQ(titles(everything(first)), all);
}

TEST_F(EventStoreTest, OpeningsSavingAtOnceKeepEveryEvent) {
  constexpr int kEach = 15;
  // Each caller opens its own store object and saves 15 events, one a day, with only a title and a
  // start.
  const auto add = [](std::string name) {
    auto store = EventStore::create();
    for (int i = 0; i < kEach; ++i) {
      auto event = Event::eventWithEventStore(store);
      event->setTitle(name + std::to_string(i));
      event->setStartDate(utc(2024, 3, 1 + i, 10));
      EXPECT_FALSE(store->saveEvent(event, Span::ThisEvent));
    }
  };
  // Two threads and the main thread save at once; all 3 times 15, 45 events, must be in the file,
  // so no write may drop what another just wrote.
  std::thread one(add, "one "), two(add, "two ");
  add("main ");
  one.join();
  two.join();
  EXPECT_EQ(everything(EventStore::create()).size(), 3u * kEach);
}

TEST_F(EventStoreTest, AFileOverTheBoundIsLeftAsItIsAndTheStoreCannotChangeIt) {
  const auto makeHuge = [&] {
    std::ofstream(calendarFile(), std::ios::binary | std::ios::app) << "BEGIN:VCALENDAR\r\n";
    // One byte over the bound, after a calendar start line, so the size alone decides.
    std::filesystem::resize_file(calendarFile(), foundation::kMostDataFileBytes + 1);
  };
  const auto tryChanges = [&](const std::shared_ptr<EventStore>& store) {
    auto event = Event::eventWithEventStore(store);
    event->setStartDate(utc(2024, 3, 15, 10));
    EXPECT_TRUE(failsWith(store->saveEvent(event, Span::ThisEvent), ErrorCode::StoreReadOnly));
    EXPECT_EQ(event->eventIdentifier(), std::nullopt);
    auto calendar = Calendar::calendarWithEventStore(store);
    calendar->setTitle("Work");
    EXPECT_TRUE(failsWith(store->saveCalendar(calendar), ErrorCode::StoreReadOnly));
  };
  // A store that finds it so, and one that read the file before it grew.
  auto before = EventStore::create();
  // before opened and wrote the file while it was small, and is not read-only then.
  saved(before, "Earlier", utc(2024, 3, 14, 10), std::nullopt);
  EXPECT_FALSE(before->isReadOnly());
  // Removed first so the oversized file holds only the calendar start and padding.
  std::filesystem::remove(calendarFile());
  makeHuge();
  // The file's stamp, compared at the end to show nothing wrote to it.
  const auto stamp = foundation::fileStampOf(calendarFile());

  Log::Capture log;
  auto store = EventStore::create();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("Calendar.ics"), std::string::npos) << log.lines()[0];
  // The store reads nothing of it but still offers the default calendar, and reports itself
  // read-only.
  EXPECT_TRUE(store->isReadOnly());
  EXPECT_TRUE(everything(store).empty());
  EXPECT_EQ(store->calendars().size(), 1u);
  tryChanges(store);
  // The object that read the small file refuses too, and then reports itself read-only.
  tryChanges(before);
  EXPECT_TRUE(before->isReadOnly());

  EXPECT_EQ(foundation::fileStampOf(calendarFile()), stamp);
  // Nothing was kept aside or left as a temporary next to the file.
  for (const auto& entry : std::filesystem::directory_iterator(calendarFile().parent_path())) {
    const auto name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("Calendar.ics.") || name.starts_with(".Calendar.ics")) << name;
  }
}

}  // namespace
}  // namespace platform::eventkit

namespace platform::eventkit {
namespace {

// Reads a test file from the folder the build names in KORVIX_TEST_DATA.
std::string fixture(const char* name) { return contentsOf(std::filesystem::path(KORVIX_TEST_DATA) / "ical" / name); }

// The bytes of the component that begins with `begin` (its BEGIN line and the one
// after it) in `text`, up to its END line and line end.
std::string blockOf(const std::string& text, const std::string& begin, const char* endLine = "END:VEVENT\r\n") {
  const auto from = text.find(begin);
  // A missing block returns a marker text, which then fails the comparisons with a readable
  // message.
  if (from == std::string::npos) return "(no " + begin + ")";
  const auto to = text.find(endLine, from);
  return text.substr(from, to + std::strlen(endLine) - from);
}

// Removes the first occurrence only; the text is unchanged when the part is absent.
std::string without(std::string text, const std::string& part) {
  const auto at = text.find(part);
  if (at != std::string::npos) text.erase(at, part.size());
  return text;
}

// The first event with that title, or null.
std::shared_ptr<Event> titled(const std::vector<std::shared_ptr<Event>>& events, const std::string& title) {
  const auto it = std::ranges::find(events, std::optional(title), &Event::title);
  return it == events.end() ? nullptr : *it;
}

TEST_F(EventStoreTest, WhatAnotherProgramWroteStaysByteForByteThroughAnAddAnEditAndARemoval) {
  // Components libical does not know, at the calendar's level and in events; lists of
  // parameter values; an escaped comma in a list; blanks around values; empty values;
  // lines folded where their writer chose.
  const std::string original = fixture("foreign.ics");
  std::ofstream(calendarFile(), std::ios::binary) << original;
  auto store = EventStore::create();
  ASSERT_EQ(titles(everything(store)), (std::vector<std::string>{"Design review", "Retrospective"}));
  EXPECT_EQ(everything(store)[0]->location(), std::nullopt);
  // The foreign file is not taken for damaged.
  EXPECT_FALSE(std::filesystem::exists(inFolder("Calendar.ics.corrupt")));

  // A new event is the one thing added, at the end of the calendar.
  saved(store, "Dentist", utc(2026, 3, 11, 8), utc(2026, 3, 11, 9));
  const std::string added = contentsOf(calendarFile());
  // The new event's block is found by the identifier of the third event fetched, the new one.
  const std::string dentist = blockOf(added, "BEGIN:VEVENT\r\nUID:" + *everything(store)[2]->eventIdentifier());
  EXPECT_NE(dentist.find("SUMMARY:Dentist\r\n"), std::string::npos) << dentist;
  const std::string end = "END:VCALENDAR\r\n";
  // The file is the original up to its closing line, then the new block, then END:VCALENDAR:
  // nothing else was re-encoded or refolded.
  EXPECT_EQ(added, original.substr(0, original.size() - end.size()) + dentist + end);

  // An edited event changes the lines of what changed, and keeps every other line.
  const std::string retro = blockOf(original, "BEGIN:VEVENT\r\nUID:retro@");
  auto retrospective = titled(everything(store), "Retrospective");
  ASSERT_TRUE(retrospective);
  retrospective->setTitle("Retro, moved");
  retrospective->setStartDate(utc(2026, 3, 10, 15));
  ASSERT_TRUE(succeeded(store->saveEvent(retrospective, Span::ThisEvent)));
  const std::string edited = contentsOf(calendarFile());
  const std::string newRetro = blockOf(edited, "BEGIN:VEVENT\r\nUID:retro@");
  // Taking the old block out of the file before and the new block out of the file after leaves
  // identical texts: only this event's lines changed.
  EXPECT_EQ(without(edited, newRetro), without(added, retro));
  // UID stays first in the block, and DTSTAMP follows it.
  EXPECT_TRUE(newRetro.starts_with("BEGIN:VEVENT\r\nUID:retro@team.example\r\nDTSTAMP:")) << newRetro;
  // The new start in UTC and the escaped comma of the title are written; CATEGORIES keeps its
  // escaped comma, the store's calendar id property is added, and the unknown subcomponent stays
  // last.
  EXPECT_TRUE(
      newRetro.ends_with("\r\nDTSTART:20260310T150000Z\r\nSUMMARY:Retro\\, moved\r\n"
                         "CATEGORIES:a\\,b,c\r\nX-KORVIX-CALENDAR-ID:default\r\n"
                         "BEGIN:X-TEAM-NOTE\r\nX-TEXT:kept\r\nEND:X-TEAM-NOTE\r\nEND:VEVENT\r\n"))
      << newRetro;

  // A removed event goes, and nothing else.
  ASSERT_TRUE(succeeded(store->removeEvent(titled(everything(store), "Design review"), Span::ThisEvent)));
  const std::string removed = contentsOf(calendarFile());
  // Removal takes out exactly the review block as it was in the original.
  EXPECT_EQ(removed, without(edited, blockOf(original, "BEGIN:VEVENT\r\nUID:review@")));

  // libical reads what it knows of the file as before.
  const LibicalView file(calendarFile());
  ASSERT_TRUE(file.root());
  const auto vevents = file.events();
  ASSERT_EQ(vevents.size(), 2u);
  EXPECT_STREQ(icalcomponent_get_summary(vevents[0]), "Retro, moved");
  EXPECT_STREQ(icalcomponent_get_summary(vevents[1]), "Dentist");
  EXPECT_EQ(titles(everything(EventStore::create())), (std::vector<std::string>{"Retro, moved", "Dentist"}));
}

TEST_F(EventStoreTest, EveryObjectOfACalendarStreamIsShownKeptAndChangedWhereItIs) {
  // Two calendar objects one after the other, as python3-icalendar writes them.
  const std::string original = fixture("stream.ics");
  const std::string end = "END:VCALENDAR\r\n";
  // Splits after the first END:VCALENDAR: work is the first calendar object, home the rest.
  const auto firstEnd = original.find(end) + end.size();
  const std::string work = original.substr(0, firstEnd);
  const std::string home = original.substr(firstEnd);
  std::ofstream(calendarFile(), std::ios::binary) << original;
  Log::Capture log;
  auto store = EventStore::create();
  // Two objects in one file are not taken for damage.
  EXPECT_TRUE(log.lines().empty());
  const auto events = everything(store);
  ASSERT_EQ(titles(events),
            (std::vector<std::string>{"Planning, with the whole team", "Piano lesson", "Dinner at Ann's"}));
  EXPECT_EQ(events[2]->startDate(), utc(2026, 3, 11, 18, 30));
  EXPECT_EQ(events[2]->endDate(), utc(2026, 3, 11, 20, 30));

  // A new event goes into the first object; the second stays as it was.
  auto dentist = saved(store, "Dentist", utc(2026, 3, 12, 8), std::nullopt);
  std::string now = contentsOf(calendarFile());
  const std::string added = blockOf(now, "BEGIN:VEVENT\r\nUID:" + *dentist->eventIdentifier());
  // The new event goes at the end of the first object, before its END:VCALENDAR, and the second
  // object follows unchanged.
  EXPECT_EQ(now, work.substr(0, work.size() - end.size()) + added + end + home);
  EXPECT_FALSE(std::filesystem::exists(inFolder("Calendar.ics.corrupt")));

  // An event of the second object is edited and removed there.
  auto dinner = titled(everything(store), "Dinner at Ann's");
  ASSERT_TRUE(dinner);
  dinner->setLocation("Ann's");
  ASSERT_TRUE(succeeded(store->saveEvent(dinner, Span::ThisEvent)));
  ASSERT_TRUE(succeeded(store->removeEvent(titled(everything(store), "Piano lesson"), Span::ThisEvent)));
  now = contentsOf(calendarFile());
  const auto secondBegins = now.find(end) + end.size();
  // The first object is exactly as after the add; the edit and the removal happened in the second.
  EXPECT_EQ(now.substr(0, secondBegins), work.substr(0, work.size() - end.size()) + added + end);
  EXPECT_EQ(now.find("Piano lesson"), std::string::npos);
  // The dinner event now follows the second object's header directly, where it was kept.
  EXPECT_NE(now.find("PRODID:-//Example//Home Planner 1.0//EN\r\nX-WR-CALNAME:Home\r\nBEGIN:VEVENT\r\nSUMMARY:Dinner"),
            std::string::npos)
      << now;
  const auto reread = everything(EventStore::create());
  ASSERT_EQ(titles(reread), (std::vector<std::string>{"Planning, with the whole team", "Dinner at Ann's", "Dentist"}));
  EXPECT_EQ(reread[1]->location(), "Ann's");
  // Its identifier is still the UID of the second object's event.
  EXPECT_EQ(reread[1]->eventIdentifier(), "home-2@home.example");
}

}  // namespace
}  // namespace platform::eventkit
