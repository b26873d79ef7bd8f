// The calendar-event text that the event creators write: its exact form, what our own
// parser reads back, and what another calendar program (libical) makes of it.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceSettings.h"
#include "TemporaryDataFolder.h"
#include "mendaro/results/actions/EventAction.h"
#include "mendaro/results/parsed/EventParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "mendaro/results/text/MyHelper.h"
#include "platform/eventkit/Event.h"
#include "platform/eventkit/EventStore.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/DateFormatter.h"

namespace mendaro {
namespace {

using platform::eventkit::Event;
using platform::eventkit::EventStore;
using platform::foundation::CalendarDay;
using platform::foundation::Date;
using platform::foundation::DateFormatter;

// The zones either side of GMT, and GMT itself, where a day's midnight is another day's
// instant.
constexpr const char* kZones[] = {"UTC", "Asia/Tokyo", "America/New_York", "America/Sao_Paulo"};

// Inputs for one written event: start and end are seconds since 1970 in UTC, as the expected
// DTSTART lines show, and an unset optional leaves that property unset on the event.
struct Fields {
  std::optional<std::string> title;
  std::optional<double> start;
  std::optional<double> end;
  bool allDay = false;
  std::optional<std::string> location;
  std::optional<std::string> notes;
};

// Returns null both when nothing is parsed and when the universal parser picks a result type other
// than an event.
std::shared_ptr<EventParsedResult> parsed(const std::string& text) {
  return std::dynamic_pointer_cast<EventParsedResult>(UniversalResultParser::parsedResultForString(text));
}

// The event action is expected to be the first action of the result; a null result gives a null
// action.
std::shared_ptr<EventAction> actionOf(const std::shared_ptr<EventParsedResult>& result) {
  return result ? std::dynamic_pointer_cast<EventAction>(result->actions().front()) : nullptr;
}

// A day as the helper's date formatting writes its start, used to build the display strings the
// parser is expected to produce.
std::string mediumDate(const CalendarDay& day) { return *MyHelper::toStringFromDate(day.start(), false); }

class EventTextTest : public ::testing::Test {
 protected:
  // Builds an event in this test's store from the fields and returns the VEVENT text the helper
  // writes for it.
  std::string write(const Fields& fields) {
    auto event = Event::eventWithEventStore(store_);
    event->setTitle(fields.title);
    if (fields.start) event->setStartDate(Date(*fields.start));
    if (fields.end) event->setEndDate(Date(*fields.end));
    event->setAllDay(fields.allDay);
    event->setLocation(fields.location);
    event->setNotes(fields.notes);
    return MyHelper::createVEVENT(*event);
  }

  // Events are created and saved through the store, so access is granted before each test.
  void SetUp() override { EventStore::setAuthorizationStatus(platform::eventkit::AuthorizationStatus::Authorized); }

  // Every test starts in Tokyo with an en_US locale; the all-day expectations of the first tests
  // depend on Tokyo's +9 hours.
  korvix::testing::DeviceSettings device_{"Asia/Tokyo", "en_US"};
  korvix::testing::TemporaryDataFolder folder_;
  std::shared_ptr<EventStore> store_ = EventStore::create();
};

TEST_F(EventTextTest, IsWrittenLineByLine) {
  struct Case {
    const char* name;
    Fields fields;
    const char* text;
  };
  // In "timed" the start 1709208000.9 is written as 120000Z, so fractions of a second are dropped.
  // Semicolons and commas in values get a backslash, backslashes are doubled, and CR LF, a lone CR
  // and a lone LF each become \n. An unset field writes no line at all, while an empty one writes
  // its line with nothing after the colon. The all-day start 1709132400 is 15:00 GMT on 28
  // February, which is midnight on the 29th in Tokyo.
  const Case cases[] = {
      {"nothing", {}, "BEGIN:VEVENT\r\nEND:VEVENT"},
      {"timed",
       {"Lunch", 1709208000.9, 1709211600, false, "Café; Ecke", "Bring, cake"},
       "BEGIN:VEVENT\r\nSUMMARY:Lunch\r\nDTSTART:20240229T120000Z\r\nDTEND:20240229T130000Z\r\n"
       "LOCATION:Café\\; Ecke\r\nDESCRIPTION:Bring\\, cake\r\nEND:VEVENT"},
      // Tokyo's days, though their midnights lie on the day before in GMT.
      {"all day east of GMT",
       {"Trip", 1709132400, 1709218800, true, std::nullopt, std::nullopt},
       "BEGIN:VEVENT\r\nSUMMARY:Trip\r\nDTSTART:20240229\r\nDTEND:20240301\r\nEND:VEVENT"},
      {"line breaks and backslashes inside values",
       {"two\r\nwords", std::nullopt, std::nullopt, false, "a\rb\\c", "x\ny\r\n"},
       "BEGIN:VEVENT\r\nSUMMARY:two\\nwords\r\nLOCATION:a\\nb\\\\c\r\nDESCRIPTION:x\\ny\\n\r\nEND:VEVENT"},
      {"empty texts still write their lines",
       {"", std::nullopt, std::nullopt, false, "", ""},
       "BEGIN:VEVENT\r\nSUMMARY:\r\nLOCATION:\r\nDESCRIPTION:\r\nEND:VEVENT"},
  };
  // The text ends at END:VEVENT with no line break after it.
  for (const auto& c : cases) EXPECT_EQ(write(c.fields), c.text) << c.name;
}

TEST_F(EventTextTest, ATimedEventReadsBackAsTheSameEvent) {
  for (const auto& fields : {Fields{"Meeting – Grüße", 1709208000, 1709215200, false, "Room 1", "Agenda"},
                             Fields{"Same instant", 1709208000, 1709208000, false, std::nullopt, std::nullopt}}) {
    // The round trip goes from writer to universal parser to the event action.
    const auto text = write(fields);
    const auto action = actionOf(parsed(text));
    ASSERT_TRUE(action) << text;
    EXPECT_EQ(action->summary(), fields.title);
    EXPECT_EQ(action->location(), fields.location);
    EXPECT_EQ(action->description(), fields.notes);
    // Equal start and end were how all-day events were written once: they still are one.
    EXPECT_EQ(action->allDay(), fields.start == fields.end);
    // For the second case the instant 1709208000 is 21:00 in Tokyo, so the action covers 29
    // February from its midnight to the next midnight.
    if (action->allDay()) {
      const auto day = CalendarDay::of(Date(*fields.start));
      EXPECT_EQ(action->dtstart(), day.start());
      EXPECT_EQ(action->dtend(), day.addingDays(1).start());
    } else {
      EXPECT_EQ(action->dtstart(), Date(*fields.start));
      EXPECT_EQ(action->dtend(), Date(*fields.end));
    }
  }
}

TEST_F(EventTextTest, WhatWasTypedReadsBackExactly) {
  struct Case {
    std::string title;
    std::string location;
    std::string notes;
    std::string notesRead;  // line breaks come back as line feeds
  };
  const Case cases[] = {
      {"Réunion, Q4; planning", "Town hall; room 2", "First line\nsecond, third", "First line\nsecond, third"},
      {"a;b;", ";", "CR LF\r\nand CR\rand LF\n", "CR LF\nand CR\nand LF\n"},
      {"C:\\temp\\new", "\\n is no line break", "ends in \\", "ends in \\"},
      {"\\,\\;", "room 2  ", "\\\\n", "\\\\n"},
  };
  for (const auto& c : cases) {
    const auto text = write({c.title, 1709208000, 1709211600, false, c.location, c.notes});
    SCOPED_TRACE(text);
    const auto result = parsed(text);
    const auto action = actionOf(result);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->summary(), c.title);
    EXPECT_EQ(action->location(), c.location);
    EXPECT_EQ(action->description(), c.notesRead);
    // The display text starts with the title line and ends with the location and notes lines, each
    // followed by CR LF; the date lines in between are not checked here.
    const auto display = result->stringForDisplay();
    EXPECT_TRUE(display.starts_with(c.title + "\r\n")) << display;
    EXPECT_TRUE(display.ends_with("\r\n" + c.location + "\r\n" + c.notesRead + "\r\n")) << display;
  }
}

TEST_F(EventTextTest, AnAllDayEventFromTheStoreReadsBackOnItsDaysInEveryZone) {
  struct Case {
    const char* name;
    CalendarDay first;
    CalendarDay last;
    const char* dates;  // as written
  };
  const Case cases[] = {
      {"one day", {2026, 12, 24}, {2026, 12, 24}, "DTSTART:20261224\r\nDTEND:20261225\r\n"},
      {"over the new year", {2026, 12, 30}, {2027, 1, 2}, "DTSTART:20261230\r\nDTEND:20270103\r\n"},
      {"to the leap day", {2028, 2, 28}, {2028, 2, 29}, "DTSTART:20280228\r\nDTEND:20280301\r\n"},
  };
  // The zone changes the instants of every day's midnight but must not change the days written or
  // read.
  for (const auto* zone : kZones) {
    DateFormatter::setDeviceTimeZone(zone);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + ": " + c.name);
      const std::string text = "BEGIN:VEVENT\r\nSUMMARY:Trip\r\n" + std::string(c.dates) + "END:VEVENT";
      // As the editor hands it over: from the first day's start to the last second of the last.
      const auto event = Event::eventWithEventStore(store_);
      event->setTitle("Trip");
      event->setAllDay(true);
      event->setStartDate(c.first.start());
      // The end is the last second of the last day, yet the writer must still put the day after
      // the last day as DTEND.
      event->setEndDate(c.last.end());
      EXPECT_EQ(MyHelper::createVEVENT(*event), text);
      // As the store gives it back once saved, and to the picker: midnight to midnight.
      ASSERT_FALSE(store_->saveEvent(event, platform::eventkit::Span::ThisEvent));
      EXPECT_EQ(event->endDate(), c.last.addingDays(1).start());
      EXPECT_EQ(MyHelper::createVEVENT(*event), text);
      // A second store asked for the range from the first day's start to the day after the last
      // day's start must find exactly this event and write the same text for it.
      const auto picked = EventStore::create()->eventsMatchingPredicate(
          store_->predicateForEvents(c.first.start(), c.last.addingDays(1).start()));
      ASSERT_EQ(picked.size(), 1U);
      EXPECT_EQ(MyHelper::createVEVENT(*picked[0]), text);
      ASSERT_FALSE(store_->removeEvent(event, platform::eventkit::Span::ThisEvent));

      // Read back: the days the person entered, and an all-day event over them to add.
      const auto result = parsed(text);
      ASSERT_TRUE(result);
      // Display lines are title, first day, last day, then empty location and notes lines. The
      // last day is shown, not the exclusive DTEND day.
      EXPECT_EQ(result->stringForDisplay(),
                "Trip\r\n" + mediumDate(c.first) + "\r\n" + mediumDate(c.last) + "\r\n\r\n\r\n");
      const auto action = actionOf(result);
      ASSERT_TRUE(action);
      EXPECT_TRUE(action->allDay());
      EXPECT_EQ(action->dtstart(), c.first.start());
      EXPECT_EQ(action->dtend(), c.last.addingDays(1).start());
    }
  }
  DateFormatter::setDeviceTimeZone("Asia/Tokyo");
}

TEST_F(EventTextTest, DaysOfOtherProgramsAndOfEarlierTextsAreTheDaysTheyName) {
  struct Case {
    const char* name;
    const char* dates;
    CalendarDay first;
    CalendarDay last;
  };
  // Earlier texts wrote the GMT date of the local midnight: a day off east of GMT, which
  // the text cannot tell, so it keeps that day.
  const Case cases[] = {
      {"value type date, no end", "DTSTART;VALUE=DATE:20261224\r\n", {2026, 12, 24}, {2026, 12, 24}},
      {"value type date, two days",
       "DTSTART;VALUE=DATE:20261224\r\nDTEND;VALUE=DATE:20261226\r\n",
       {2026, 12, 24},
       {2026, 12, 25}},
      {"equal dates", "DTSTART:20261224\r\nDTEND:20261224\r\n", {2026, 12, 24}, {2026, 12, 24}},
      {"day and T, equal", "DTSTART:20261223T\r\nDTEND:20261223t\r\n", {2026, 12, 23}, {2026, 12, 23}},
      {"day and T, to the next", "DTSTART:20261223T\r\nDTEND:20261224T\r\n", {2026, 12, 23}, {2026, 12, 23}},
      {"an end before the start", "DTSTART:20261224\r\nDTEND:20261220\r\n", {2026, 12, 24}, {2026, 12, 24}},
  };
  for (const auto* zone : kZones) {
    DateFormatter::setDeviceTimeZone(zone);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + ": " + c.name);
      const auto result = parsed("BEGIN:VEVENT\r\n" + std::string(c.dates) + "END:VEVENT");
      ASSERT_TRUE(result);
      // Without DTEND the action has no end, and the display's end line is empty.
      const bool hasEnd = std::string_view(c.dates).find("DTEND") != std::string_view::npos;
      EXPECT_EQ(result->stringForDisplay(),
                "\r\n" + mediumDate(c.first) + "\r\n" + (hasEnd ? mediumDate(c.last) : "") + "\r\n\r\n\r\n");
      const auto action = actionOf(result);
      ASSERT_TRUE(action);
      EXPECT_TRUE(action->allDay());
      EXPECT_EQ(action->dtstart(), c.first.start());
      if (hasEnd) {
        EXPECT_EQ(action->dtend(), c.last.addingDays(1).start());
      } else {
        EXPECT_EQ(action->dtend(), std::nullopt);
      }
    }
  }
  DateFormatter::setDeviceTimeZone("Asia/Tokyo");
}

// Owns a component that libical parsed.
struct ComponentFree {
  // Lets unique_ptr release a component from icalparser_parse_string with icalcomponent_free.
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};

TEST_F(EventTextTest, AnotherCalendarProgramReadsIt) {
  const Fields timed{"Lunch with Zoë", 1709208000, 1709211600, false, "Café, Köln", "Bring cake;\nand tea"};
  // 2024-02-29 and 2024-03-01 in Tokyo.
  const Fields allDay{"Holiday", 1709132400, 1709305200, true, "Beach", "All day long"};
  // Both events are written in Tokyo. The all-day end 1709305200 is midnight on 2 March there, so
  // its DTEND is the day after the last day.
  for (const auto& fields : {timed, allDay}) {
    const auto text = write(fields);
    std::unique_ptr<icalcomponent, ComponentFree> event(icalparser_parse_string(text.c_str()));
    ASSERT_TRUE(event) << text;
    ASSERT_EQ(icalcomponent_isa(event.get()), ICAL_VEVENT_COMPONENT);
    // libical undoes the writer's escapes, so the comma, semicolon and line feed in the fields
    // come back unchanged.
    EXPECT_STREQ(icalcomponent_get_summary(event.get()), fields.title->c_str());
    EXPECT_STREQ(icalcomponent_get_location(event.get()), fields.location->c_str());
    EXPECT_STREQ(icalcomponent_get_description(event.get()), fields.notes->c_str());
    const auto start = icalcomponent_get_dtstart(event.get());
    const auto end = icalcomponent_get_dtend(event.get());
    ASSERT_FALSE(icaltime_is_null_time(start)) << text;
    ASSERT_FALSE(icaltime_is_null_time(end)) << text;
    // An all-day event is its days with no time of day, the end the day after the last.
    EXPECT_EQ(icaltime_is_date(start) != 0, fields.allDay) << text;
    EXPECT_EQ(icaltime_is_date(end) != 0, fields.allDay) << text;
    if (fields.allDay) {
      EXPECT_EQ(CalendarDay({start.year, start.month, start.day}), CalendarDay::of(Date(*fields.start)));
      // CalendarDay::of the end instant is 2 March in Tokyo, the exclusive end day that DTEND must
      // carry as a plain date.
      EXPECT_EQ(CalendarDay({end.year, end.month, end.day}), CalendarDay::of(Date(*fields.end)));
    } else {
      EXPECT_TRUE(icaltime_is_utc(start)) << text;
      // Timed values are UTC, so libical's seconds must equal the field values exactly; these have
      // no fractions to drop.
      EXPECT_EQ(icaltime_as_timet(start), static_cast<time_t>(*fields.start));
      EXPECT_EQ(icaltime_as_timet(end), static_cast<time_t>(*fields.end));
    }
  }
}

}  // namespace
}  // namespace mendaro
