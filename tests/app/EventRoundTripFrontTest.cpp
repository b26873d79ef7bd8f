// A new event typed on the More tab, shown as a QR code, scanned back from "qrcode.png"
// with our own decoder and added to the calendar, through the korvix command in zones
// either side of GMT: what comes back is what was typed, on the days typed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "FileText.h"
#include "TemporaryDataFolder.h"

namespace korvix::app {
namespace {

using korvix::testing::ChildProcess;
using ::testing::HasSubstr;

class EventRoundTripFrontTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(scratch); }

  std::filesystem::path scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
};

TEST_F(EventRoundTripFrontTest, AnAllDayEventComesBackOnItsDaysWithItsTextsInEveryZone) {
  struct Case {
    const char* first;
    const char* last;
    const char* firstShown;
    const char* lastShown;
    const char* end;  // the calendar's DTEND: the day after the last
  };
  const Case cases[] = {{"2026-12-24", "2026-12-24", "Dec 24, 2026", "Dec 24, 2026", "20261225"},
                        {"2026-12-30", "2027-01-02", "Dec 30, 2026", "Jan 2, 2027", "20270103"}};
  for (const auto* zone : {"UTC", "Asia/Tokyo", "America/New_York", "America/Sao_Paulo"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + c.first);
      std::string name = std::string(zone) + "-" + c.first;
      std::ranges::replace(name, '/', '-');
      const auto home = scratch / name;
      std::filesystem::create_directories(home);
      const auto script = home.string() + ".gestures";
      std::ofstream(script, std::ios::binary)
          << "tab 5\ntap \"New Event\"\ntap \"Title\"\ntype \"Réunion, Q4; planning\"\n"
             "tap \"Location\"\ntype \"Town hall; room 2\"\ntap \"Notes\"\ntype \"First line\\nsecond, third\"\n"
             "switch \"All-day\" on\ntap \"Starts\"\ntype \""
          << c.first << "\"\ntap \"Ends\"\ntype \"" << c.last
          << "\"\nbutton \"Done\"\nbutton \"QR Code\"\nback\nback\n"
             "tab 3\ntap \"Add\"\nsheet \"Photo Album\"\nalbum "
          << (home / "qrcode.png").string() << "\nshow\nalert \"Add\"\nshow\nbutton \"Done\"\n";
      // The calendar the event first went to keeps it once; the scanned one is added again.
      const auto run = ChildProcess::run(KORVIX_EXECUTABLE, {"--home", home.string(), "--script", script},
                                         home.string() + ".run", {{"TZ", zone}});
      ASSERT_EQ(run.exitStatus, 0) << run.err;

      // The result screen of the scanned code, then the editor "Add" opened.
      const auto result = run.out.find("+- [< Back] Result [QR Code]");
      ASSERT_NE(result, std::string::npos) << run.out;
      EXPECT_THAT(run.out.substr(result), HasSubstr(std::string("| 1.2 text: Réunion, Q4; planning\n|           ") +
                                                    c.firstShown + "\n|           " + c.lastShown +
                                                    "\n|           Town hall; room 2\n"
                                                    "|           First line\n|           second, third\n"));
      const auto editor = run.out.find("New Event [Done]", result);
      ASSERT_NE(editor, std::string::npos) << run.out;
      EXPECT_THAT(run.out.substr(editor),
                  HasSubstr(std::string("| 1.1 [Réunion, Q4; planning]\n| 1.2 [Town hall; room 2]\n| --\n"
                                        "| 2.1 All-day | [on]\n| 2.2 Starts | [") +
                            c.first + "]\n| 2.3 Ends | [" + c.last + "]\n"));

      // Both events are all-day on the same days in the calendar, for other programs too.
      const auto calendar = korvix::testing::fileText(home / "Calendar.ics");
      const std::string days = std::string("DTSTART;VALUE=DATE:") + std::string(c.first).erase(4, 1).erase(6, 1) +
                               "\r\nDTEND;VALUE=DATE:" + c.end + "\r\n";
      std::size_t found = 0;
      for (auto at = calendar.find(days); at != std::string::npos; at = calendar.find(days, at + 1)) ++found;
      EXPECT_EQ(found, 2U) << calendar;
    }
  }
}

}  // namespace
}  // namespace korvix::app
