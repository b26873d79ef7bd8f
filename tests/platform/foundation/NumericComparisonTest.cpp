/*
 * Checks compareNumerically on version-like strings, running every case in both directions. The
 * cases pin these rules: digit runs compare as numbers, so "10.0" is greater than "6.1" and "6.01"
 * equals "6.1", even when a run is too long for an integer type. A string that is a prefix of the
 * other ranks lower, and letters settle a tie.
 */
#include <gtest/gtest.h>

#include <compare>
#include <string_view>

#include "platform/foundation/NumericComparison.h"

namespace platform::foundation {
namespace {

// One comparison and its expected result, seen from left's side.
struct Case {
  std::string_view left;
  std::string_view right;
  std::strong_ordering expected;
};

TEST(NumericComparison, ComparesVersionsByTheirNumbers) {
  const Case cases[] = {
      {"6.1.2", "6.0", std::strong_ordering::greater},
      {"10.0", "6.1", std::strong_ordering::greater},  // not "1" < "6"
      {"5.1.1", "6.0", std::strong_ordering::less},
      {"6.0", "6.0", std::strong_ordering::equal},
      {"6", "6.0", std::strong_ordering::less},
      {"6.10", "6.9", std::strong_ordering::greater},
      {"6.01", "6.1", std::strong_ordering::equal},
      {"99999999999999999999999.1", "99999999999999999999998.9", std::strong_ordering::greater},
      {"", "1", std::strong_ordering::less},
      {"6.0b", "6.0a", std::strong_ordering::greater},
  };
  for (const auto& [left, right, expected] : cases) {
    EXPECT_EQ(compareNumerically(left, right), expected) << left << " vs " << right;
    // Swaps less and greater and keeps equal, so every case also checks that swapping the
    // arguments reverses the result.
    const auto reversed = expected == std::strong_ordering::less      ? std::strong_ordering::greater
                          : expected == std::strong_ordering::greater ? std::strong_ordering::less
                                                                      : std::strong_ordering::equal;
    EXPECT_EQ(compareNumerically(right, left), reversed) << right << " vs " << left;
  }
}

}  // namespace
}  // namespace platform::foundation
