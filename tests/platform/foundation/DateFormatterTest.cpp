/*
 * Tests DateFormatter against fixed second counts since 1970. A pattern formatter accepts only a
 * complete text that matches and names a real day. A formatter built without a zone keeps the
 * device zone in force when it was constructed. Style formatters likewise keep the device locale
 * of their construction.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DateFormatter.h"

namespace platform::foundation {
namespace {

TEST(DateFormatter, ReadsOnlyWholeTextsOfThePattern) {
  const DateFormatter gmt("yyyyMMdd", "GMT");
  struct Case {
    const char* text;
    std::optional<double> seconds;
  };
  // 19800101 is 315532800 seconds in GMT. February 29 exists in 2024, but February 30 does not.
  for (const auto& c : {Case{"19800101", 315532800}, Case{"20240229", 1709164800}, Case{"", std::nullopt},
                        Case{"2001023", std::nullopt}, Case{"200101234", std::nullopt}, Case{"20240230", std::nullopt},
                        Case{"1980-01-01", std::nullopt}, Case{"1980010a", std::nullopt}}) {
    const auto date = gmt.dateFromString(c.text);
    ASSERT_EQ(date.has_value(), c.seconds.has_value()) << c.text;
    if (date) {
      EXPECT_EQ(date->timeIntervalSince1970(), *c.seconds) << c.text;
    }
  }
  EXPECT_EQ(gmt.stringFromDate(Date(315532800)), "19800101");
}

TEST(DateFormatter, FollowsTheDevicesTimeZone) {
  DateFormatter::setDeviceTimeZone("Asia/Tokyo");
  const DateFormatter local("yyyyMMdd");
  // The zone is reset before use, so the Tokyo results below show the zone was fixed at
  // construction.
  DateFormatter::setDeviceTimeZone(std::nullopt);
  // Local midnight in Tokyo is 15:00 GMT the day before.
  EXPECT_EQ(local.dateFromString("19800101"), Date(315500400));
  EXPECT_EQ(local.stringFromDate(Date(315500400)), "19800101");
  // One second before local midnight still falls on the previous local day.
  EXPECT_EQ(local.stringFromDate(Date(315500399)), "19791231");
}

TEST(DateFormatter, StylesUseTheDevicesLocale) {
  // UTC keeps the same calendar day for both locales, so only the locale's layout differs.
  DateFormatter::setDeviceTimeZone("UTC");
  DateFormatter::setDeviceLocale("en_US");
  const auto english = DateFormatter::withStyles(DateFormatter::Style::Medium, DateFormatter::Style::None);
  DateFormatter::setDeviceLocale("de_DE");
  const auto german = DateFormatter::withStyles(DateFormatter::Style::Medium, DateFormatter::Style::None);
  DateFormatter::setDeviceLocale(std::nullopt);
  DateFormatter::setDeviceTimeZone(std::nullopt);
  EXPECT_EQ(english.stringFromDate(Date(1709164800)), "Feb 29, 2024");
  EXPECT_EQ(german.stringFromDate(Date(1709164800)), "29.02.2024");
}

}  // namespace
}  // namespace platform::foundation
