#pragma once

#include <compare>
#include <string_view>

namespace platform::foundation {

// Compares two texts as the platform's numeric search does: runs of digits by their
// value, everything else character by character. So version numbers compare as a person
// reads them: "6.1.2" > "6.0", "10.0" > "6.1", "5.1.1" < "6.0". Where the values of the
// runs are equal (leading zeros) the texts compare further on; a text that is a prefix of
// the other comes first ("6" < "6.0").
std::strong_ordering compareNumerically(std::string_view left, std::string_view right);

}  // namespace platform::foundation
