// A contact shown as a MECARD or MEMORY code, scanned back from "qrcode.png" with our
// decoder and read: what another phone gets is what the contact holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../results/ContactTestSupport.h"
#include "QRCodeTestSupport.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "platform/addressbook/MultiValue.h"
#include "platform/ui/HorizontalMenu.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;

class ContactCardRoundTripTest : public testing::QRCodeScreenTest {
 protected:
  // The person read from the code in "qrcode.png" after the format menu's item `format`.
  std::shared_ptr<ab::Person> scannedBack(int format) {
    // EXPECT rather than ASSERT because this helper returns a value; a failed tap is recorded, and
    // reading still goes on from whatever file is there.
    EXPECT_TRUE(screen->horizMenu()->tapItem(format));
    const auto png = fileBytes();
    // With no file to read, the result is null, and the caller's ASSERT_TRUE on it then stops the
    // test.
    if (!png) return nullptr;
    // The code bytes must begin with the three bytes of `mark`. The size check runs first so that
    // `std::equal` never reads past a shorter payload. Those bytes are then dropped before the
    // rest is parsed as text.
    const auto bytes = testing::codeBytesInPNG(*png);
    const testing::Bytes mark{0xEF, 0xBB, 0xBF};
    if (!bytes || bytes->size() < 3 || !std::equal(mark.begin(), mark.end(), bytes->begin())) return nullptr;
    const std::string text(bytes->begin() + 3, bytes->end());
    // `dynamic_pointer_cast` yields null for any parsed kind other than a business card. So a code
    // that reads back as plain text, for example, gives a null person.
    const auto card =
        std::dynamic_pointer_cast<BusinessCardParsedResult>(UniversalResultParser::parsedResultForString(text));
    return card ? card->currentPerson() : nullptr;
  }

  // Gives the phone strings in the order they are stored, or an empty list when the person has no
  // phone property or it holds no MultiValue. `std::get` throws if an entry is not a string.
  static std::vector<std::string> phonesOf(const ab::Person& person) {
    std::vector<std::string> phones;
    if (const auto value = person.copyValue(ab::kABPersonPhoneProperty)) {
      if (const auto* values = std::get_if<ab::MultiValue>(&*value)) {
        for (const auto& entry : values->entries()) phones.push_back(std::get<std::string>(entry.value));
      }
    }
    return phones;
  }
};

// The expected values show what reading back keeps. "+81 90-1234-5678" loses its spaces and
// hyphens but keeps the plus. "*#06#" comes back whole. "(030) 123.45/6" loses its brackets,
// space, dots and slash, giving "030123456".
TEST_F(ContactCardRoundTripTest, PhoneNumbersDialTheSameNumberFromEitherCard) {
  setPreferredLanguages({"en"});
  auto someone = person("Taro", "Yamada");
  ab::MultiValue phones(ab::kABMultiStringPropertyType);
  phones.addValueAndLabel(std::string("+81 90-1234-5678"), std::string(ab::kABPersonPhoneMainLabel));
  phones.addValueAndLabel(std::string("*#06#"), std::string(ab::kABPersonPhoneMainLabel));
  phones.addValueAndLabel(std::string("(030) 123.45/6"), std::string(ab::kABPersonPhoneMainLabel));
  // `setValue` is expected to give false when the value is taken, so a refused value stops the
  // test here.
  ASSERT_FALSE(someone->setValue(ab::kABPersonPhoneProperty, phones));
  showPerson(someone);

  // Both formats are read from the same shown person. `SCOPED_TRACE` tags each failure with the
  // format index.
  for (const int format : {0, 1}) {  // MECARD, MEMORY
    SCOPED_TRACE(format);
    const auto read = scannedBack(format);
    ASSERT_TRUE(read);
    EXPECT_EQ(phonesOf(*read), (std::vector<std::string>{"+819012345678", "*#06#", "030123456"}));
  }
}

// Every value here holds a character the MECARD text uses as a separator or escape: semicolon,
// comma, colon or backslash.
TEST_F(ContactCardRoundTripTest, AMecardReadsBackEveryValueAsTyped) {
  setPreferredLanguages({"en"});
  auto someone = person("Ann Mary", "Smith, Jr.");
  // The note ends in a backslash, so the escaping must also hold up when the escape character is
  // the last one in a value.
  const std::string note = "Lunch; Friday? \\o/ at 12:30, ends in \\";
  ASSERT_FALSE(someone->setValue(ab::kABPersonNoteProperty, note));
  ASSERT_FALSE(someone->setValue(ab::kABPersonOrganizationProperty, std::string("A;B, C:D")));
  ab::MultiValue addresses(ab::kABMultiDictionaryPropertyType);
  addresses.addValueAndLabel(ab::Dictionary{{"Street", "1 Main St, Apt 2"}, {"City", "Springfield"}},
                             std::string(ab::kABHomeLabel));
  ASSERT_FALSE(someone->setValue(ab::kABPersonAddressProperty, addresses));
  showPerson(someone);

  const auto read = scannedBack(0);
  ASSERT_TRUE(read);
  EXPECT_EQ(testing::textOf(*read, ab::kABPersonLastNameProperty), "Smith, Jr.");
  EXPECT_EQ(testing::textOf(*read, ab::kABPersonFirstNameProperty), "Ann");  // the name rule's first word
  EXPECT_EQ(testing::textOf(*read, ab::kABPersonNoteProperty), note);
  EXPECT_EQ(testing::textOf(*read, ab::kABPersonOrganizationProperty), "A;B, C:D");
  const auto value = read->copyValue(ab::kABPersonAddressProperty);
  ASSERT_TRUE(value);
  // `std::get` throws unless the address property is a MultiValue; the ASSERT_TRUE above only
  // proves that a value exists.
  const auto& entries = std::get<ab::MultiValue>(*value).entries();
  ASSERT_EQ(entries.size(), 1U);
  const auto& address = std::get<ab::Dictionary>(entries[0].value);
  // The comma inside the street has to survive next to the city field of the same dictionary.
  EXPECT_EQ(address.at("Street"), "1 Main St, Apt 2");
  EXPECT_EQ(address.at("City"), "Springfield");
}

}  // namespace
}  // namespace mendaro
