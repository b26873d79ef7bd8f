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
#include "platform/foundation/DateFormatter.h"

namespace mendaro {
namespace {

using platform::eventkit::Event;
using platform::eventkit::EventStore;
using platform::foundation::Date;
using platform::foundation::DateFormatter;

struct Fields {
  std::optional<std::string> title;
  std::optional<double> start;
  std::optional<double> end;
  bool allDay = false;
  std::optional<std::string> location;
  std::optional<std::string> notes;
};

class EventTextTest : public ::testing::Test {
 protected:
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

  korvix::testing::DeviceSettings device_{"Asia/Tokyo"};
  korvix::testing::TemporaryDataFolder folder_;
  std::shared_ptr<EventStore> store_ = EventStore::create();
};

TEST_F(EventTextTest, IsWrittenLineByLine) {
  struct Case {
    const char* name;
    Fields fields;
    const char* text;
  };
  const Case cases[] = {
      {"nothing", {}, "BEGIN:VEVENT\r\nEND:VEVENT"},
      {"timed",
       {"Lunch", 1709208000.9, 1709211600, false, "Café; Ecke", "Bring, cake"},
       "BEGIN:VEVENT\r\nSUMMARY:Lunch\r\nDTSTART:20240229T120000Z\r\nDTEND:20240229T130000Z\r\n"
       "LOCATION:Café; Ecke\r\nDESCRIPTION:Bring, cake\r\nEND:VEVENT"},
      // Local midnight in Tokyo lies on the day before in GMT.
      {"all day east of GMT",
       {"Trip", 1709132400, 1709218800, true, std::nullopt, std::nullopt},
       "BEGIN:VEVENT\r\nSUMMARY:Trip\r\nDTSTART:20240228\r\nDTEND:20240229\r\nEND:VEVENT"},
      {"CR LF inside values",
       {"two\r\nwords", std::nullopt, std::nullopt, false, "a\rb", "x\ny\r\n"},
       "BEGIN:VEVENT\r\nSUMMARY:two\nwords\r\nLOCATION:a\rb\r\nDESCRIPTION:x\ny\n\r\nEND:VEVENT"},
      {"empty texts still write their lines",
       {"", std::nullopt, std::nullopt, false, "", ""},
       "BEGIN:VEVENT\r\nSUMMARY:\r\nLOCATION:\r\nDESCRIPTION:\r\nEND:VEVENT"},
  };
  for (const auto& c : cases) EXPECT_EQ(write(c.fields), c.text) << c.name;
}

TEST_F(EventTextTest, ReadsBackAsTheSameEvent) {
  struct Case {
    Fields fields;
  };
  for (const auto& fields : {Fields{"Meeting – Grüße", 1709208000, 1709215200, false, "Room 1", "Agenda"},
                             Fields{"Holiday", 1709164800, 1709164800, true, std::nullopt, std::nullopt},
                             Fields{"Same instant", 1709208000, 1709208000, false, std::nullopt, std::nullopt}}) {
    const auto text = write(fields);
    const auto result =
        std::dynamic_pointer_cast<EventParsedResult>(UniversalResultParser::parsedResultForString(text));
    ASSERT_TRUE(result) << text;
    const auto action = std::dynamic_pointer_cast<EventAction>(result->actions().front());
    ASSERT_TRUE(action);
    EXPECT_EQ(action->summary(), fields.title);
    EXPECT_EQ(action->dtstart(), Date(*fields.start));
    EXPECT_EQ(action->dtend(), Date(*fields.end));
    EXPECT_EQ(action->location(), fields.location);
    EXPECT_EQ(action->description(), fields.notes);
    // Equal start and end make an all-day event when it is added.
    EXPECT_EQ(action->dtstart() == action->dtend(), fields.start == fields.end);
  }
}

TEST_F(EventTextTest, StoredAllDayTextsOfEitherFormReadAsTheSameEvent) {
  // All-day texts stored before hold the day and a bare "T"; they read as the day alone does.
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    double startSeconds;
    double endSeconds;
  };
  const Case cases[] = {
      {"two days", "20240228", "20240229", 1709078400, 1709164800},
      {"one day", "20240229", "20240229", 1709164800, 1709164800},
      {"leap day to new year", "20240229", "20250101", 1709164800, 1735689600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> displays;
    for (const auto* mark : {"", "T", "t"}) {
      const auto text = std::string("BEGIN:VEVENT\r\nSUMMARY:Trip\r\nDTSTART:") + c.start + mark +
                        "\r\nDTEND:" + c.end + mark + "\r\nEND:VEVENT";
      const auto result =
          std::dynamic_pointer_cast<EventParsedResult>(UniversalResultParser::parsedResultForString(text));
      ASSERT_TRUE(result) << text;
      const auto action = std::dynamic_pointer_cast<EventAction>(result->actions().front());
      ASSERT_TRUE(action);
      EXPECT_EQ(action->dtstart(), Date(c.startSeconds)) << text;
      EXPECT_EQ(action->dtend(), Date(c.endSeconds)) << text;
      displays.push_back(result->stringForDisplay());
    }
    EXPECT_EQ(displays[1], displays[0]);
    EXPECT_EQ(displays[2], displays[0]);
  }
}

// Owns a component that libical parsed.
struct ComponentFree {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};

TEST_F(EventTextTest, AnotherCalendarProgramReadsIt) {
  // A value with a line break reaches them cut at the break, which they take for a line end.
  const Fields timed{"Lunch with Zoë", 1709208000, 1709211600, false, "Café, Köln", "Bring cake; and tea"};
  const Fields allDay{"Holiday", 1709164800, 1709251200, true, "Beach", "All day long"};
  for (const auto& fields : {timed, allDay}) {
    const auto text = write(fields);
    std::unique_ptr<icalcomponent, ComponentFree> event(icalparser_parse_string(text.c_str()));
    ASSERT_TRUE(event) << text;
    ASSERT_EQ(icalcomponent_isa(event.get()), ICAL_VEVENT_COMPONENT);
    EXPECT_STREQ(icalcomponent_get_summary(event.get()), fields.title->c_str());
    EXPECT_STREQ(icalcomponent_get_location(event.get()), fields.location->c_str());
    EXPECT_STREQ(icalcomponent_get_description(event.get()), fields.notes->c_str());
    const auto start = icalcomponent_get_dtstart(event.get());
    const auto end = icalcomponent_get_dtend(event.get());
    ASSERT_FALSE(icaltime_is_null_time(start)) << text;
    ASSERT_FALSE(icaltime_is_null_time(end)) << text;
    // An all-day event is a day with no time of day; a date value stands for its GMT
    // midnight, which is where the event starts.
    EXPECT_EQ(icaltime_is_date(start) != 0, fields.allDay) << text;
    EXPECT_EQ(icaltime_is_date(end) != 0, fields.allDay) << text;
    EXPECT_EQ(icaltime_is_utc(start) != 0, !fields.allDay) << text;
    EXPECT_EQ(icaltime_as_timet(start), static_cast<time_t>(*fields.start));
    EXPECT_EQ(icaltime_as_timet(end), static_cast<time_t>(*fields.end));
  }
}

}  // namespace
}  // namespace mendaro
