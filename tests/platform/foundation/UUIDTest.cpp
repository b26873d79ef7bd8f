// The one maker of UUID texts: the event store's identifiers, derived and random, and the
// application's temporary names.
#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform::foundation {
namespace {

TEST(UUIDText, PutsTheVersionAndTheVariantBitsOverTheGivenBits) {
  EXPECT_EQ(uuidText(0, 0, 4), "00000000-0000-4000-8000-000000000000");
  EXPECT_EQ(uuidText(~0ULL, ~0ULL, 5), "FFFFFFFF-FFFF-5FFF-BFFF-FFFFFFFFFFFF");
  EXPECT_EQ(uuidText(0x0123456789ABCDEFULL, 0xFEDCBA9876543210ULL, 4), "01234567-89AB-4DEF-BEDC-BA9876543210");
}

TEST(UUIDText, RandomOnesAreVersionFourAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto text = randomUUIDText();
    ASSERT_EQ(text.size(), 36u) << text;
    EXPECT_EQ(text[14], '4') << text;
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace platform::foundation
