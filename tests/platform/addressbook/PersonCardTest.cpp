// What the system's card screens show of a record: its name and every value it holds.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AddressBookTestSupport.h"
#include "DeviceSettings.h"
#include "platform/addressbook/PersonCard.h"
#include "platform/addressbook/VCardReader.h"

namespace platform::addressbook {

// gtest finds PrintTo by argument-dependent lookup in Field's namespace, so it has to sit here,
// outside the anonymous namespace. A failing comparison then prints each field as {"label",
// "value"}.
void PrintTo(const PersonCard::Field& field, std::ostream* out) {
  *out << "{\"" << field.label << "\", \"" << field.value << "\"}";
}

namespace {

using testing::fixture;
using testing::multiValue;
using Field = PersonCard::Field;
using Fields = std::vector<Field>;

// Expects exactly one card. With none, it returns an empty person so the test fails on content
// instead of crashing; with several, it takes the first.
std::shared_ptr<Person> onlyCard(std::string_view text) {
  auto cards = VCardReader::read(text);
  EXPECT_EQ(cards.size(), 1u);
  return cards.empty() ? Person::create() : cards.front().person;
}

TEST(PersonCardTest, APhonesCardShowsEveryValueLabelledInTheCardsOrder) {
  // The zone and the en_US locale are pinned so that dates format as in "April 1, 1976".
  korvix::testing::DeviceSettings device(testing::kTimeZone, "en_US");
  const auto person = onlyCard(fixture("apple30.vcf"));
  EXPECT_EQ(PersonCard::name(*person), "Jonathan Q. Appleseed");
  // Fields follow the card's order. Standard labels show in lower case in parentheses, and custom
  // ones like "Boat" or "Spouse" show as written.
  EXPECT_EQ(PersonCard::fields(*person),
            (Fields{{"phonetic name", "Jo-na-than Ap-pel-seed"},
                    {"job title", "Grower"},
                    {"company", "Orchard Supplies"},
                    {"phone (mobile)", "+1 (408) 555-0134"},
                    {"phone (iPhone)", "+1 (408) 555-0135"},
                    {"phone (home fax)", "+1 408 555 0136"},
                    {"phone (Boat)", "+1 408 555 0137"},
                    {"email (home)", "jon@orchard.example"},
                    {"email (work)", "j.appleseed@supplies.example"},
                    {"url (home page)", "http://orchard.example/jon"},
                    {"address (home)", "1 Infinite Orchard\nBuilding 2\nCupertino CA 95014\nUnited States"},
                    {"birthday", "April 1, 1976"},
                    {"date (anniversary)", "June 12, 2004"},
                    {"related name (Spouse)", "Jane Appleseed"},
                    {"instant message (home)", "jon.appleseed (Skype)"},
                    {"social profile (twitter)", "jappleseed\nhttp://twitter.com/jappleseed"},
                    {"note", "Picks up on Tuesdays, not Mondays."}}));
}

TEST(PersonCardTest, NamesCompaniesAndPartsThatAreMissing) {
  korvix::testing::DeviceSettings device(testing::kTimeZone, "en_US");
  struct Case {
    const char* what;
    const char* card;
    const char* name;
    Fields fields;
  };
  // The cases cover the following. ORG's second part becomes the department while the company
  // stands in for the missing name. A work address with every part empty shows nothing, and a home
  // address of city and postal code shows "Oslo 0150". An escaped \n in NOTE becomes a real line
  // break. A TITLE of one space shows no field. An N of empty parts gives an empty name.
  const std::vector<Case> cases = {
      {"every part of the name, in reading order",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lovelace;Ada;Augusta;Lady;Jr.\r\nNICKNAME:Countess\r\nEND:VCARD\r\n",
       "Lady Ada Augusta Lovelace Jr.",
       {{"nickname", "Countess"}}},
      {"a company without names stands as the name, once",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nORG:Acme;Research\r\nTITLE:Boss\r\nEND:VCARD\r\n",
       "Acme",
       {{"job title", "Boss"}, {"department", "Research"}}},
      {"an address of a country code alone, and one without a street",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ode;Ida;;;\r\nitem1.ADR;TYPE=WORK:;;;;;;\r\nitem1.X-ABADR:no\r\n"
       "ADR;TYPE=HOME:;;;Oslo;;0150;\r\nEND:VCARD\r\n",
       "Ida Ode",
       {{"address (home)", "Oslo 0150"}}},
      {"a note of several lines stays whole, blanks show nothing",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ode;Ida;;;\r\nNOTE:one\\ntwo\r\nTITLE: \r\nX-AIM:ida\r\nEND:VCARD\r\n",
       "Ida Ode",
       {{"instant message (other)", "ida (AIM)"}, {"note", "one\ntwo"}}},
      {"nothing at all", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nEND:VCARD\r\n", "", {}},
  };
  for (const auto& test : cases) {
    // SCOPED_TRACE names the failing case, since all cases share one set of expectations.
    SCOPED_TRACE(test.what);
    const auto person = onlyCard(test.card);
    EXPECT_EQ(PersonCard::name(*person), test.name);
    EXPECT_EQ(PersonCard::fields(*person), test.fields);
  }
}

TEST(PersonCardTest, ValuesMadeInCodeShowAsRead) {
  // UTC is used because Date(0) falls on January 1, 1970 only there; a zone west of UTC would show
  // December 31, 1969.
  korvix::testing::DeviceSettings device("UTC", "en_US");
  auto person = Person::create();
  ASSERT_FALSE(person->setValue(kABPersonFirstNameProperty, std::string("Ada")));
  ASSERT_FALSE(person->setValue(kABPersonBirthdayProperty, foundation::Date(0)));
  // An address holding only the country code "gb" shows as "GB", with no label in parentheses
  // since it has none.
  Dictionary address{{std::string(kABPersonAddressCountryCodeKey), "gb"}};
  ASSERT_FALSE(person->setValue(kABPersonAddressProperty,
                                multiValue<Dictionary>(kABMultiDictionaryPropertyType, {{address, std::nullopt}})));
  Dictionary profile{{std::string(kABPersonSocialProfileURLKey), "https://social.example/ada"}};
  // The profile's label "<Work>" shows as "work".
  ASSERT_FALSE(person->setValue(kABPersonSocialProfileProperty,
                                multiValue<Dictionary>(kABMultiDictionaryPropertyType, {{profile, "<Work>"}})));
  EXPECT_EQ(PersonCard::fields(*person), (Fields{{"address", "GB"},
                                                 {"birthday", "January 1, 1970"},
                                                 {"social profile (work)", "https://social.example/ada"}}));
}

}  // namespace
}  // namespace platform::addressbook
