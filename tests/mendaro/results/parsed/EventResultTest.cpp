/*
 * Checks the event path: MyHelper turns iCalendar date and time texts into moments and back, and
 * vEventResultParser reads the first event block into a map from each property name to its list of
 * values. EventParsedResult shows five lines from that map, and EventAction carries the fields for
 * adding the event to a calendar. Tests that depend on zone or locale set both through a
 * DeviceSettings object first, because day forms and times naming no zone are read and shown in
 * the device's zone.
 */
#include <gtest/gtest.h>

#include "DeviceSettings.h"
#include "mendaro/results/actions/EventAction.h"
#include "mendaro/results/parsed/EventParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "mendaro/results/parsers/vEventResultParser.h"
#include "mendaro/results/text/MyHelper.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"

namespace mendaro {
namespace {

using platform::foundation::Date;
using platform::foundation::DateFormatter;
using Dict = EventParsedResult::EventDict;

using korvix::testing::DeviceSettings;

// Yields nullopt when the vEvent parser returns nothing or a result that is not an event, and the
// event's map otherwise.
std::optional<Dict> read(std::string_view text) {
  const auto result = std::dynamic_pointer_cast<EventParsedResult>(vEventResultParser::parsedResultForString(text));
  if (!result) return std::nullopt;
  return result->eventDict();
}

TEST(MyHelper, ReadsTheDateForms) {
  const DeviceSettings device("America/New_York", "en_US");
  constexpr double kNewYork = 5 * 3600;  // behind GMT in February
  // An empty seconds field means the text must not parse; isDay marks forms that give a date with
  // no time.
  struct Case {
    const char* text;
    std::optional<double> seconds;
    bool isDay = false;
  };
  for (const auto& c : {
           // A Z in either letter case means GMT. Digits without a T also read as GMT, and the
           // 12-digit form takes 00 seconds, so 1709209800 is 45 less than 1709209845. The same
           // time written with a T and no Z reads in the device's zone, 18000 seconds later in New
           // York.
           Case{"20240229T123045Z", 1709209845},
           Case{"20240229t123045z", 1709209845},
           // A day is the device's day, whatever its midnight is in GMT.
           Case{"20240229T", 1709164800 + kNewYork, true},
           Case{"20240229", 1709164800 + kNewYork, true},
           Case{"20240229123045", 1709209845},
           Case{"202402291230", 1709209800},
           Case{"20240229T123045", 1709209845 + kNewYork},  // a time naming no zone: the device's
           Case{"20240229T123045.5Z", std::nullopt},        // anything after a complete form
           Case{"20240229T123045Z UTC", std::nullopt},
           Case{"2024-02-29", std::nullopt},
           Case{"20240230", std::nullopt},
           Case{"20240230T", std::nullopt},
           Case{"", std::nullopt},
       }) {
    // parseDateFromString must agree with parseEventTime on every case, giving the same date or
    // none.
    const auto time = MyHelper::parseEventTime(c.text);
    ASSERT_EQ(time.has_value(), c.seconds.has_value()) << c.text;
    EXPECT_EQ(MyHelper::parseDateFromString(c.text), time ? std::optional(time->date) : std::nullopt) << c.text;
    if (time) {
      EXPECT_EQ(time->date.timeIntervalSince1970(), *c.seconds) << c.text;
      EXPECT_EQ(time->isDay, c.isDay) << c.text;
    }
  }
  EXPECT_EQ(MyHelper::parseDateFromString(std::nullopt), std::nullopt);
  // EventAction's own reader takes "20240229T" as the same day as the bare date.
  EXPECT_EQ(EventAction::parseDateFromString("20240229T"), MyHelper::parseDateFromString("20240229"));

  // A time naming no zone in a zone named beside it; one ICU does not know is the device's.
  EXPECT_EQ(MyHelper::parseEventTime("20240229T123045", "Europe/Paris"),
            (MyHelper::EventTime{Date(1709209845 - 3600), false}));
  EXPECT_EQ(MyHelper::parseEventTime("20240229T123045", "Mars/Olympus"),
            (MyHelper::EventTime{Date(1709209845 + kNewYork), false}));
  // A Z outweighs the named zone, and a day form ignores the named zone and stays the device's
  // day.
  EXPECT_EQ(MyHelper::parseEventTime("20240229T123045Z", "Europe/Paris"),
            (MyHelper::EventTime{Date(1709209845), false}));
  EXPECT_EQ(MyHelper::parseEventTime("20240229", "Europe/Paris"),
            (MyHelper::EventTime{Date(1709164800 + kNewYork), true}));
}

TEST(MyHelper, WritesTimesInGMTAndDaysAsTheDeviceShowsThem) {
  const DeviceSettings device("Asia/Tokyo", "en_US");
  // With GMT asked for, the fraction of a second is dropped and a Z is added.
  EXPECT_EQ(MyHelper::toDTStringFromDate(Date(1709209845.75), true), "20240229T123045Z");
  EXPECT_EQ(MyHelper::toDTStringFromDate(Date(1709209845), false), "20240229");
  // Local midnight east of GMT is its own day, not GMT's previous one.
  EXPECT_EQ(MyHelper::toDTStringFromDate(Date(1709132400), false), "20240229");
  // 1709132400 is nine hours before GMT midnight of the 29th, which makes it Tokyo's midnight; one
  // second earlier is still the 28th there.
  EXPECT_EQ(MyHelper::toDTStringFromDate(Date(1709132399), false), "20240228");
}

TEST(MyHelper, ShowsMediumDatesInTheDevicesZoneAndLocale) {
  const DeviceSettings device("America/New_York", "en_US");
  // GMT midnight of the 29th is still the 28th in New York, five hours behind.
  EXPECT_EQ(MyHelper::toStringFromDate(Date(1709164800), false), "Feb 28, 2024");
  const auto withTime = MyHelper::toStringFromDate(Date(1709209845), true);
  ASSERT_TRUE(withTime);
  // Only the start of the date and the clock digits are checked: 12:30:45 GMT shows as 7:30:45 in
  // New York.
  EXPECT_TRUE(withTime->starts_with("Feb 29, 2024")) << *withTime;
  EXPECT_NE(withTime->find("7:30:45"), std::string::npos) << *withTime;
  EXPECT_EQ(MyHelper::toStringFromDate(std::nullopt, true), std::nullopt);
}

// The block is found by BEGIN:VEVENT and END:VEVENT in any letter case; only the first block
// counts, and text around it is ignored. An end before the begin, a missing end or a block with no
// property gives no event. Each property line must end in CR LF, so LF-only text finds nothing,
// and a last line running straight into END:VEVENT is dropped.
TEST(vEventResultParser, ReadsThePropertyLinesOfTheFirstBlock) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<Dict> event;
  };
  // Keys are upper-cased and cut at a dot, so x-y.z becomes X-Y. Each parameter is stored under
  // name;PARAM with its quotes removed, and a colon inside quotes does not end the name part; a
  // quote left open is kept, and the first colon ends it. A later line with the same key replaces
  // the earlier value and drops the earlier line's parameters. Leading blanks, an ideographic
  // space included, are trimmed before key and value, and an empty value or key drops the line.
  const Case cases[] = {
      {"written form", "BEGIN:VEVENT\r\nSUMMARY:Lunch\r\nDTSTART:20240229T120000Z\r\nEND:VEVENT",
       Dict{{"SUMMARY", {"Lunch"}}, {"DTSTART", {"20240229T120000Z"}}}},
      {"lower-case markers", "begin:vevent\r\nsummary:x\r\nend:vevent", Dict{{"SUMMARY", {"x"}}}},
      {"LF alone", "BEGIN:VEVENT\nSUMMARY:x\nEND:VEVENT", std::nullopt},
      {"end before begin", "END:VEVENT BEGIN:VEVENT\r\nSUMMARY:x\r\n", std::nullopt},
      {"no end", "BEGIN:VEVENT\r\nSUMMARY:x\r\n", std::nullopt},
      {"empty block", "BEGIN:VEVENT\r\nEND:VEVENT", std::nullopt},
      {"text around, two blocks",
       "Invite:\r\nBEGIN:VEVENT\r\nSUMMARY:first\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:second\r\nEND:VEVENT",
       Dict{{"SUMMARY", {"first"}}}},
      {"parameters after the name", "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240229\r\nx-y.z:1\r\nEND:VEVENT",
       Dict{{"DTSTART", {"20240229"}}, {"DTSTART;VALUE", {"DATE"}}, {"X-Y", {"1"}}}},
      {"quoted parameters, a colon inside",
       "BEGIN:VEVENT\r\nDTSTART;tzid=\"(UTC+01:00) Rome; Vienna\";X-A=b:20240229T120000\r\nEND:VEVENT",
       Dict{{"DTSTART", {"20240229T120000"}}, {"DTSTART;TZID", {"(UTC+01:00) Rome; Vienna"}}, {"DTSTART;X-A", {"b"}}}},
      {"a quote left open", "BEGIN:VEVENT\r\nX-Q;A=\"b:c\r\nEND:VEVENT", Dict{{"X-Q", {"c"}}, {"X-Q;A", {"\"b"}}}},
      {"parameters go with their line", "BEGIN:VEVENT\r\nDTSTART;TZID=X:1\r\nDTSTART:2\r\nEND:VEVENT",
       Dict{{"DTSTART", {"2"}}}},
      {"parts at semicolons", "BEGIN:VEVENT\r\nX-PARTS:a;b;\r\nEND:VEVENT", Dict{{"X-PARTS", {"a", "b", ""}}}},
      {"texts whole, their escapes undone",
       "BEGIN:VEVENT\r\nSUMMARY:Team\\, party\\; food\r\nLOCATION:a;b\\\\c\r\n"
       "DESCRIPTION:one\\ntwo\\Nthree \\: \\t \\\r\nX-RAW:a\\;b\r\nEND:VEVENT",
       Dict{{"SUMMARY", {"Team, party; food"}},
            {"LOCATION", {"a;b\\c"}},
            {"DESCRIPTION", {"one\ntwo\nthree \\: \\t \\"}},
            {"X-RAW", {"a\\", "b"}}}},
      {"a line that begins with a colon, an empty value",
       "BEGIN:VEVENT\r\n:orphan\r\nLOCATION:\r\nDESCRIPTION:kept\r\nEND:VEVENT", Dict{{"DESCRIPTION", {"kept"}}}},
      {"blanks before key and value", "BEGIN:VEVENT\r\n \t SUMMARY: \u3000x \r\nEND:VEVENT", Dict{{"SUMMARY", {"x "}}}},
      {"folded value", "BEGIN:VEVENT\r\nDESCRIPTION:two\r\n words\r\nLOCATION:a\r\n\tb\r\nEND:VEVENT",
       Dict{{"DESCRIPTION", {"two words"}}, {"LOCATION", {"a b"}}}},
      {"last line without CR LF", "BEGIN:VEVENT\r\nSUMMARY:x\r\nLOCATION:lost END:VEVENT", Dict{{"SUMMARY", {"x"}}}},
      {"repeated key", "BEGIN:VEVENT\r\nSUMMARY:old\r\nSUMMARY:new\r\nEND:VEVENT", Dict{{"SUMMARY", {"new"}}}},
      {"non-ASCII", "BEGIN:VEVENT\r\nSUMMARY:Grüße, 東京\r\nEND:VEVENT", Dict{{"SUMMARY", {"Grüße, 東京"}}}},
  };
  // Values split at every semicolon, escaped or not, and a trailing one gives an empty part.
  // SUMMARY, LOCATION and DESCRIPTION stay whole and have their backslash-escaped comma,
  // semicolon, backslash and n or N undone, while other backslash pairs stay as written. A CR LF
  // followed by a space or tab joins the next line to the value with one space.
  for (const auto& c : cases) EXPECT_EQ(read(c.text), c.event) << c.name;
}

TEST(vEventResultParser, ComesFirstInTheChain) {
  const std::string text = "Visit http://example.com\r\nBEGIN:VEVENT\r\nSUMMARY:tel:123\r\nEND:VEVENT";
  // Run through the whole chain: the event block wins even with a web address before it and a tel:
  // value inside it.
  EXPECT_TRUE(std::dynamic_pointer_cast<EventParsedResult>(UniversalResultParser::parsedResultForString(text)));
  // An event text with LF alone goes on down the chain.
  EXPECT_EQ(UniversalResultParser::parsedResultForString("BEGIN:VEVENT\nURL:http://e.com/\nEND:VEVENT")->className(),
            "URIParsedResult");
}

TEST(EventParsedResult, ShowsFiveLines) {
  const DeviceSettings device("UTC", "en_US");
  struct Case {
    const char* name;
    const char* text;
    const char* display;
  };
  // Five lines come out in every case: summary, start, end, location and description, each with CR
  // LF even when empty, and the summary and description keep their semicolons. A day form shows
  // the date only, and noon in Berlin shows as 11:00 AM in UTC.
  for (const auto& c : {
           Case{"all of it",
                "BEGIN:VEVENT\r\nSUMMARY:Lunch;extra\r\nDTSTART:20240229t120000z\r\nDTEND:20240229T\r\n"
                "LOCATION:Café\r\nDESCRIPTION:Bring; cake\r\nEND:VEVENT",
                "Lunch;extra\r\nFeb 29, 2024, 12:00:00\u202fPM\r\nFeb 29, 2024\r\nCafé\r\nBring; cake\r\n"},
           Case{"a name nothing uses", "BEGIN:VEVENT\r\nX-OTHER:1\r\nEND:VEVENT", "\r\n\r\n\r\n\r\n\r\n"},
           Case{"a local time and a zone parameter",
                "BEGIN:VEVENT\r\nDTSTART;TZID=Europe/Berlin:20240229T120000\r\nDTEND;VALUE=DATE:20240301\r\nEND:VEVENT",
                "\r\nFeb 29, 2024, 11:00:00\u202fAM\r\nMar 1, 2024\r\n\r\n\r\n"},
       }) {
    const auto result = vEventResultParser::parsedResultForString(c.text);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->stringForDisplay(), c.display) << c.name;
    EXPECT_EQ(result->typeName(), "Calendar Event");
    EXPECT_EQ(result->icon()->resourceName(), "event.png");
  }
}

TEST(EventParsedResult, OtherProgramsTimesReadInTheirZones) {
  // 2026-12-24 17:00 and 18:00 GMT.
  constexpr double kFivePM = 1798131600;
  constexpr double kSixPM = 1798135200;
  struct Case {
    const char* name;
    std::string lines;
    std::optional<double> start;  // none: 18:00 of the device's zone
    // The number of log lines the parse must write; only the unknown zone logs, quoting the zone
    // as it was written.
    int logLines = 0;
  };
  const Case cases[] = {
      {"floating", "DTSTART:20261224T180000\r\nDTEND:20261224T190000\r\n", std::nullopt},
      {"a zone by name", "DTSTART;TZID=Europe/Paris:20261224T180000\r\nDTEND;TZID=Europe/Paris:20261224T190000\r\n",
       kFivePM},
      {"a quoted zone", "DTSTART;TZID=\"Europe/Paris\":20261224T180000\r\nDTEND:20261224T180000Z\r\n", kFivePM},
      {"a time in GMT whatever the zone", "DTSTART;TZID=Asia/Tokyo:20261224T180000Z\r\nDTEND:20261224T190000Z\r\n",
       kSixPM},
      {"an unknown zone",
       "DTSTART;TZID=\"(UTC+01:00) Rome\":20261224T180000\r\nDTEND;TZID=\"(UTC+01:00) Rome\":20261224T190000\r\n",
       std::nullopt, 1},
  };
  // Four device zones show that floating times and unknown zones follow the device, while named
  // zones and Z times stay fixed.
  for (const auto* zone : {"UTC", "Asia/Tokyo", "America/New_York", "America/Sao_Paulo"}) {
    const DeviceSettings device(zone, "en_US");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + ": " + c.name);
      const auto expected =
          c.start ? Date(*c.start) : *DateFormatter("yyyy-MM-dd HH:mm").dateFromString("2026-12-24 18:00");
      // Set up before the parse so that the lines it counts are the ones this parse writes.
      platform::foundation::Log::Capture log;
      const auto result =
          vEventResultParser::parsedResultForString("BEGIN:VEVENT\r\nSUMMARY:Party\r\n" + c.lines + "END:VEVENT");
      ASSERT_TRUE(result);
      const auto display = result->stringForDisplay();
      EXPECT_TRUE(display.starts_with("Party\r\n" + *MyHelper::toStringFromDate(expected, true) + "\r\n")) << display;
      const auto action = std::dynamic_pointer_cast<EventAction>(result->actions().front());
      ASSERT_TRUE(action);
      EXPECT_EQ(action->dtstart(), expected);
      // Every case gives an end time, and none of them is all-day.
      EXPECT_TRUE(action->dtend().has_value());
      EXPECT_FALSE(action->allDay());
      ASSERT_EQ(log.lines().size(), static_cast<std::size_t>(c.logLines));
      if (c.logLines) {
        EXPECT_NE(log.lines()[0].find("\"(UTC+01:00) Rome\""), std::string::npos) << log.lines()[0];
      }
    }
  }
}

// A time a zone skips or repeats when its clock changes names a moment all the same: the
// offset before the skip, the first pass of a repeated hour.
TEST(EventParsedResult, TimesAtAChangeOfTheClockStillStart) {
  const DeviceSettings device("America/New_York", "en_US");
  struct Case {
    const char* start;
    double seconds;
  };
  // In Paris, 02:30 on the day of the skip reads at the offset before it, one hour ahead, giving
  // 01:30 GMT; on the day of the repeat, the first pass, two hours ahead, gives 00:30 GMT. The
  // floating cases do the same in the device's New York zone.
  const Case cases[] = {
      {"DTSTART;TZID=Europe/Paris:20260329T023000", 1774747800},     // skipped: 01:30 GMT
      {"DTSTART;TZID=Europe/Paris:20261025T023000", 1792888200},     // repeated: 00:30 GMT
      {"DTSTART;TZID=America/Sao_Paulo:20181104T003000", 1541302200},  // a skipped midnight
      {"DTSTART:20260308T023000", 1772955000},                       // floating, skipped here
      {"DTSTART:20261101T013000", 1793511000},                       // floating, repeated here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    const auto result =
        vEventResultParser::parsedResultForString(std::string("BEGIN:VEVENT\r\n") + c.start + "\r\nEND:VEVENT");
    ASSERT_TRUE(result);
    const auto action = std::dynamic_pointer_cast<EventAction>(result->actions().front());
    ASSERT_TRUE(action);
    EXPECT_EQ(action->dtstart(), Date(c.seconds));
  }
  // An hour of 24, a minute or second of 60, a day of 32, missing seconds or a non-digit each give
  // no time instead of rolling into the next unit.
  for (const auto* invalid : {"20261224T240000", "20261224T186000", "20261224T180060", "20261232T180000",
                              "20261224T1800", "2026122XT180000"}) {
    EXPECT_EQ(MyHelper::parseEventTime(invalid), std::nullopt) << invalid;
  }
}

TEST(EventAction, TakesItsFieldsAndTextsFromTheEvent) {
  // Semicolons stay in SUMMARY and DESCRIPTION, both times read as GMT whatever their letter case,
  // and a missing LOCATION gives nullopt.
  const auto result = vEventResultParser::parsedResultForString(
      "BEGIN:VEVENT\r\nSUMMARY:Lunch;x\r\nDTSTART:20240229T120000Z\r\nDTEND:20240229t130000z\r\n"
      "DESCRIPTION:first;second\r\nEND:VEVENT");
  ASSERT_TRUE(result);
  ASSERT_EQ(result->actions().size(), 1u);
  const auto action = std::dynamic_pointer_cast<EventAction>(result->actions().front());
  ASSERT_TRUE(action);
  EXPECT_EQ(action->summary(), "Lunch;x");
  EXPECT_EQ(action->dtstart(), Date(1709208000));
  EXPECT_EQ(action->dtend(), Date(1709211600));
  EXPECT_EQ(action->location(), std::nullopt);
  EXPECT_EQ(action->description(), "first;second");
  // Each title and message quotes the summary just as it was read.
  EXPECT_EQ(action->title(), "Add \"Lunch;x\" to Calendar");
  EXPECT_EQ(action->alertTitle(), "Add Event");
  EXPECT_EQ(action->alertMessage(), "Add \"Lunch;x\" to your calendar?");
  EXPECT_EQ(action->alertButtonTitle(), "Add");

  // Built straight from a map with no SUMMARY, the action quotes an empty title, and an unreadable
  // DTSTART gives no start.
  const auto untitled = EventAction::actionWithEventDict({{"DTSTART", {"bad"}}});
  EXPECT_EQ(untitled->title(), "Add \"\" to Calendar");
  EXPECT_EQ(untitled->dtstart(), std::nullopt);
}

}  // namespace
}  // namespace mendaro
