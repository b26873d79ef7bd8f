// A birthday is a day, not a moment: every card text reads it as that day and writes
// that day back, in every time zone, also on a day whose local midnight the zone skips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ContactTestSupport.h"
#include "../ResultTestSupport.h"
#include "TemporaryDataFolder.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "platform/addressbook/Properties.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/StringEncoding.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::foundation::CalendarDay;
using platform::foundation::Date;

struct DayCase {
  const char* zone;
  CalendarDay day;
};

std::vector<DayCase> dayCases() {
  std::vector<DayCase> cases;
  for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York", "America/Sao_Paulo"}) {
    cases.push_back({zone, {2026, 12, 24}});
    cases.push_back({zone, {2018, 11, 4}});
    cases.push_back({zone, {1970, 1, 1}});
  }
  // Days whose local midnight the zone skips.
  cases.push_back({"Asia/Beirut", {2018, 3, 25}});
  cases.push_back({"America/Havana", {2018, 3, 11}});
  cases.push_back({"Pacific/Apia", {2010, 9, 26}});
  return cases;
}

std::string basic(const CalendarDay& day) {
  auto text = day.toString();
  std::erase(text, '-');
  return text;
}

std::optional<CalendarDay> birthdayIn(const PersonDictionary& dictionary) {
  const auto it = dictionary.find(ab::kABPersonBirthdayProperty);
  if (it == dictionary.end()) return std::nullopt;
  const auto* date = std::get_if<Date>(&it->second);
  if (!date) return std::nullopt;
  return CalendarDay::of(*date);
}

TEST(CardBirthdays, AreTheirDayInEveryZoneReadShownAndWrittenBack) {
  korvix::testing::TemporaryDataFolder folder;
  for (const auto& c : dayCases()) {
    const testing::DeviceTimeZone device(c.zone);
    const auto day = basic(c.day);
    SCOPED_TRACE(std::string(c.zone) + " " + day);

    // A scanned MECARD and another program's vCard, as the chain reads them.
    for (const auto& text : {"MECARD:N:Silva,Ana;BDAY:" + day + ";;",
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Silva;Ana;;;\r\nBDAY:" + c.day.toString() +
                                 "\r\nEND:VCARD\r\n"}) {
      SCOPED_TRACE(text);
      const auto card = testing::parsedAs<BusinessCardParsedResult>(text);
      ASSERT_TRUE(card && card->currentPerson());
      const auto dictionary = ContactConverter::personToDictionary(*card->currentPerson());
      EXPECT_EQ(birthdayIn(dictionary), c.day);
      EXPECT_NE(card->stringForDisplay().find("\r\n" + day + "\r\n"), std::string::npos) << card->stringForDisplay();
      EXPECT_NE(ContactConverter::mecardFromDictionary(dictionary).find(";BDAY:" + day + ";"), std::string::npos);
    }

    // Our own vCard text, both ways.
    const auto read = ContactConverter::vCardToDictArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Silva;Ana;;;\r\nBDAY:" + day +
                                                         "\r\nEND:VCARD\r\n");
    ASSERT_EQ(read.size(), 1U);
    EXPECT_EQ(birthdayIn(read[0]), c.day);
    EXPECT_NE(ContactConverter::vCardStringFromDictionary(read[0], platform::foundation::StringEncoding::UTF8, false)
                  .find("\r\nBDAY:" + day + "\r\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace mendaro
