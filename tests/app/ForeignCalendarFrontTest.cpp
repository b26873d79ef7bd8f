// A calendar file of two calendar objects, as python3-icalendar writes a stream of
// them, through the korvix command: the picker offers the events of both, a new event
// from the More tab goes into the first, and python3-icalendar reads back both objects,
// the second byte for byte as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "FileText.h"
#include "TemporaryDataFolder.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;
using korvix::testing::fileText;
using ::testing::HasSubstr;

// Each test works in its own unique scratch folder, removed with everything in it after the test.
class ForeignCalendarFrontTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(scratch); }

  // The script file is truncated on each run, so a later run uses only its own gestures. Every run
  // shares the same home folder, so what one run writes, the next one reads. TZ is fixed to UTC.
  ChildProcess korvix(const std::string& gestures) {
    const auto script = scratch / "gestures";
    std::ofstream(script, std::ios::binary | std::ios::trunc) << gestures;
    return ChildProcess::run(KORVIX_EXECUTABLE, {"--home", home.string(), "--script", script.string()}, scratch / "run",
                             {{"TZ", "UTC"}});
  }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
  std::filesystem::path home = scratch / "home";
};

TEST_F(ForeignCalendarFrontTest, EveryObjectOfAStreamIsOfferedAndKeptAndANewEventGoesIntoTheFirst) {
  const std::string original = fileText(std::filesystem::path(KORVIX_TEST_DATA) / "ical" / "stream.ics");
  const std::string end = "END:VCALENDAR\r\n";
  // Everything after the first END:VCALENDAR line is the second calendar object, kept to be
  // compared byte for byte.
  const std::string second = original.substr(original.find(end) + end.size());
  std::filesystem::create_directories(home);
  std::ofstream(home / "Calendar.ics", std::ios::binary) << original;

  const auto picked = korvix("tab 5\ntap \"Existing Event\"\nday 2026-03-11\nshow\n");
  ASSERT_EQ(picked.exitStatus, 0) << picked.err;
  // Day 11 is the picked day, shown in brackets. Asterisks mark days with events from either
  // object.
  EXPECT_THAT(picked.out, HasSubstr("|   8    9*  10* [11]* 12   13   14\n"));
  EXPECT_THAT(picked.out, HasSubstr("| day: 2026-03-11\n| 1. Dinner at Ann's >\n"));

  const auto added = korvix(
      "tab 5\ntap \"New Event\"\ntap \"Title\"\ntype \"Dentist\"\nswitch \"All-day\" on\n"
      "tap \"Starts\"\ntype \"2026-03-12\"\ntap \"Ends\"\ntype \"2026-03-12\"\nbutton \"Done\"\n");
  ASSERT_EQ(added.exitStatus, 0) << added.err;
  const std::string written = fileText(home / "Calendar.ics");
  // The file must end with the first object's end followed by the second object unchanged. So the
  // new event can only have gone into the first object.
  EXPECT_TRUE(written.ends_with(end + second)) << written;
  // No damaged-file copy was made, so the two-object stream was read as valid.
  EXPECT_FALSE(std::filesystem::exists(home / "Calendar.ics.corrupt"));

  // multiple=True reads every object of the stream. Each one prints its PRODID and its event
  // summaries, in file order.
  const auto read = ChildProcess::run("/usr/bin/python3",
                                      {"-c",
                                       "import icalendar, sys\n"
                                       "data = open(sys.argv[1], 'rb').read()\n"
                                       "for c in icalendar.Calendar.from_ical(data, multiple=True):\n"
                                       "    print(c['PRODID'], [str(e['SUMMARY']) for e in c.walk('VEVENT')])\n",
                                       (home / "Calendar.ics").string()},
                                      scratch / "python");
  ASSERT_EQ(read.exitStatus, 0) << read.err;
  EXPECT_EQ(read.out,
            "-//Example//Work Planner 2.3//EN ['Planning, with the whole team', 'Dentist']\n"
            "-//Example//Home Planner 1.0//EN ['Piano lesson', \"Dinner at Ann's\"]\n");
}

}  // namespace
}  // namespace korvix::app
