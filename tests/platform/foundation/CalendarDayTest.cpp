/*
 * Checks that CalendarDay reads a day only in the form asked for: extended with dashes, or basic
 * with eight digits. It rejects days that do not exist (29 February 2023, month 13, day 0), wrong
 * lengths, misplaced or foreign separators, signs, spaces and empty text. A day it reads must
 * write back to the very same text.
 */
#include "platform/foundation/CalendarDay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace platform::foundation {
namespace {

struct DayCase {
  std::string_view text;
  std::optional<CalendarDay> extended;  // read as "2026-12-24"
  std::optional<CalendarDay> basic;     // read as "20261224"
};

TEST(CalendarDayTest, ReadsADayThatExistsInEitherForm) {
  const DayCase cases[] = {
      {"2026-12-24", CalendarDay{2026, 12, 24}, std::nullopt},
      {"20261224", std::nullopt, CalendarDay{2026, 12, 24}},
      {"2024-02-29", CalendarDay{2024, 2, 29}, std::nullopt},
      {"20240229", std::nullopt, CalendarDay{2024, 2, 29}},
      {"20230229", std::nullopt, std::nullopt},
      {"2023-02-29", std::nullopt, std::nullopt},
      {"20261301", std::nullopt, std::nullopt},
      {"20261200", std::nullopt, std::nullopt},
      {"2026122", std::nullopt, std::nullopt},
      {"202612245", std::nullopt, std::nullopt},
      {"2026-1224", std::nullopt, std::nullopt},
      {"2026+12-24", std::nullopt, std::nullopt},
      {"+0261224", std::nullopt, std::nullopt},
      {"2026 224", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Each text is tried in both forms, so a valid extended text must fail the basic reader, and
    // the reverse.
    EXPECT_EQ(CalendarDay::fromString(c.text), c.extended) << c.text;
    EXPECT_EQ(CalendarDay::fromBasicString(c.text), c.basic) << c.text;
    // And writes it back in the form it was read from.
    if (c.extended) EXPECT_EQ(c.extended->toString(), c.text);
    if (c.basic) EXPECT_EQ(c.basic->toBasicString(), c.text);
  }
}

}  // namespace
}  // namespace platform::foundation
