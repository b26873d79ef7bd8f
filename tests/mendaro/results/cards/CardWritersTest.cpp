/*
 * Checks the two card writers of ContactConverter against exact expected text. One writer turns a
 * person dictionary into a MECARD and the other into a MEMORY card. For escaped values and phone
 * numbers, the tests also parse the written card back through UniversalResultParser and compare
 * the value read. The helpers texts and oneAddress build multi-value maps keyed by a three-digit
 * position plus a label, the same key shape the writers receive. Tests that write a birthday pin
 * the device time zone with DeviceTimeZone, because the day written depends on that zone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../ContactTestSupport.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::foundation::Date;

// Builds a multi-value map whose keys are the zero-padded position followed by the label. For
// example, texts({"a", "b"}, "<Home>") gives "000<Home>" → "a" and "001<Home>" → "b", so the key
// order follows the list order.
MultiValueMap texts(std::initializer_list<std::string> values, std::string_view label = "") {
  MultiValueMap map;
  std::size_t position = 0;
  for (const auto& value : values) {
    char key[8];
    // The precision ".3" pads to at least three digits, so position 7 becomes "007". The 8-byte
    // key buffer leaves room for seven digits and the terminator.
    std::snprintf(key, sizeof key, "%.3zu", position++);
    map.emplace(std::string(key) + std::string(label), value);
  }
  return map;
}

// Puts the one address under "000<Home>", the first position, which is the only address the
// writers take.
MultiValueMap oneAddress(ab::Dictionary address) { return {{"000<Home>", std::move(address)}}; }

TEST(CardWriters, WriteTheMinimalCards) {
  // Even an empty dictionary writes a name field with empty last and first parts, "N:,". On the
  // MEMORY side, a blank NAME1 is written, and an empty memory text and no memory text give the
  // same card.
  EXPECT_EQ(ContactConverter::mecardFromDictionary({}), "MECARD:N:,;;");
  EXPECT_EQ(ContactConverter::memoryFromDictionary({}, ""), "MEMORY:\r\nNAME1: \r\n");
  EXPECT_EQ(ContactConverter::memoryFromDictionary({}, std::nullopt), "MEMORY:\r\nNAME1: \r\n");

  const PersonDictionary john{{ab::kABPersonFirstNameProperty, std::string("John")},
                              {ab::kABPersonLastNameProperty, std::string("Doe")},
                              {ab::kABPersonPhoneProperty, texts({"+1 (2) 3"})}};
  // The MECARD name is last name, comma, first name. The phone "+1 (2) 3" is written as dialled,
  // "+123", and the MEMORY NAME1 joins last and first with a space.
  EXPECT_EQ(ContactConverter::mecardFromDictionary(john), "MECARD:N:Doe,John;TEL:+123;;");
  EXPECT_EQ(ContactConverter::memoryFromDictionary(john, ""), "MEMORY:\r\nNAME1:Doe John\r\nTEL1:+123\r\n");
}

// The contact holds more than either writer takes. The MECARD keeps three of the five phones,
// three of the four e-mails, three of the four URLs and only the first address. It drops the
// middle name, prefix, nickname, middle phonetic name, kind, dates, related names and photo.
TEST(CardWriters, WriteEveryFieldInOrderAndIgnoreTheRest) {
  // Under UTC, the birthday instant kFeb3rd2001Utc falls on 3 February and is written as 20010203.
  const testing::DeviceTimeZone utc("UTC");
  const PersonDictionary contact{
      {ab::kABPersonFirstNameProperty, std::string("John")},
      {ab::kABPersonLastNameProperty, std::string("Doe")},
      {ab::kABPersonMiddleNameProperty, std::string("Paul")},
      {ab::kABPersonPrefixProperty, std::string("Dr.")},
      {ab::kABPersonNicknameProperty, std::string("JD")},
      {ab::kABPersonFirstNamePhoneticProperty, std::string("Jon")},
      {ab::kABPersonLastNamePhoneticProperty, std::string("Dou")},
      {ab::kABPersonMiddleNamePhoneticProperty, std::string("Pol")},
      {ab::kABPersonOrganizationProperty, std::string("Acme")},
      {ab::kABPersonDepartmentProperty, std::string("Sales")},
      {ab::kABPersonJobTitleProperty, std::string("Engineer")},
      {ab::kABPersonBirthdayProperty, Date(testing::kFeb3rd2001Utc)},
      {ab::kABPersonNoteProperty, std::string("Note")},
      {ab::kABPersonKindProperty, std::int64_t{0}},
      {ab::kABPersonPhoneProperty, texts({"1-1", "2", "3", "4", "5"}, "<Mobile>")},
      {ab::kABPersonEmailProperty, texts({"a@x", "b@x", "c@x", "d@x"}, "<Home>")},
      {ab::kABPersonURLProperty, texts({"http://a/", "http://b/", "http://c/", "http://d/"})},
      {ab::kABPersonAddressProperty, MultiValueMap{{"000<Home>", ab::Dictionary{{"Street", "1 Main St"},
                                                                                {"City", "Springfield"},
                                                                                {"State", "IL"},
                                                                                {"ZIP", "62701"},
                                                                                {"Country", "USA"}}},
                                                   {"001<Work>", ab::Dictionary{{"Street", "2 Side St"}}}}},
      {ab::kABPersonDateProperty, MultiValueMap{{"000", Date(1)}}},
      {ab::kABPersonRelatedNamesProperty, texts({"Jane"})},
      {kPersonPhotoKey, PhotoData{1, 2}},
  };
  // Fields come in this fixed order: N, SOUND, TEL, EMAIL, URL, BDAY, ADR, NOTE, ORG, TITLE. The
  // phone "1-1" loses its hyphen, URL colons are escaped as "\:", and ORG joins organization and
  // department with ";". ADR has two empty leading parts, then street, state, city, ZIP and
  // country.
  EXPECT_EQ(ContactConverter::mecardFromDictionary(contact),
            "MECARD:N:Doe,John;SOUND:Dou,Jon;TEL:11;TEL:2;TEL:3;EMAIL:a@x;EMAIL:b@x;EMAIL:c@x;"
            "URL:http\\://a/;URL:http\\://b/;URL:http\\://c/;BDAY:20010203;"
            "ADR:,,1 Main St,IL,Springfield,62701,USA;NOTE:Note;ORG:Acme;Sales;TITLE:Engineer;;");
  // The first line is the note followed at once by the memory text, "Note" + "memo". Then come
  // NAME1 (last first), NAME2 (phonetic last and first), up to three MAIL and three TEL lines, and
  // a single URL line. ADD is the first address with its parts joined by spaces; no birthday,
  // organization or title is written.
  EXPECT_EQ(ContactConverter::memoryFromDictionary(contact, "memo"),
            "MEMORY:Notememo\r\n"
            "NAME1:Doe John\r\n"
            "NAME2:Dou Jon\r\n"
            "MAIL1:a@x\r\nMAIL2:b@x\r\nMAIL3:c@x\r\n"
            "TEL1:11\r\nTEL2:2\r\nTEL3:3\r\n"
            "URL:http\\://a/\r\n"
            "ADD:1 Main St IL Springfield 62701 USA\r\n");
}

// Each case writes one text property, looks for the escaped field in the MECARD, then parses the
// card back and compares the property with readBack. Backslash, semicolon, colon and comma each
// get a backslash in front, so "O;Neil\x:" becomes "O\;Neil\\x\:".
TEST(CardWriters, EscapeEveryMecardValueSoThatItReadsBackAsTyped) {
  struct Case {
    ab::PropertyID property;
    const char* value;
    const char* written;  // the field as the MECARD holds it
    const char* readBack;
  };
  const Case cases[] = {
      {ab::kABPersonLastNameProperty, "Smith, Jr.", "N:Smith\\, Jr.,;", "Smith, Jr."},
      {ab::kABPersonLastNameProperty, "O;Neil\\x:", "N:O\\;Neil\\\\x\\:,;", "O;Neil\\x:"},
      {ab::kABPersonLastNameProperty, "ends in \\", "N:ends in \\\\,;", "ends in \\"},
      {ab::kABPersonFirstNameProperty, "Ann, Mary", "N:,Ann\\, Mary;", "Ann,"},  // first name: its first word
      {ab::kABPersonLastNamePhoneticProperty, "Smisu, Jr.", "SOUND:Smisu\\, Jr.,;", "Smisu, Jr."},
      {ab::kABPersonNoteProperty, "Lunch; Friday? \\o/", "NOTE:Lunch\\; Friday? \\\\o/;", "Lunch; Friday? \\o/"},
      {ab::kABPersonNoteProperty, "a\\", "NOTE:a\\\\;", "a\\"},
      {ab::kABPersonOrganizationProperty, "A;B", "ORG:A\\;B;;", "A;B"},
      {ab::kABPersonJobTitleProperty, "CEO: Sales, East", "TITLE:CEO\\: Sales\\, East;", "CEO: Sales, East"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const PersonDictionary contact{{c.property, std::string(c.value)}};
    const auto mecard = ContactConverter::mecardFromDictionary(contact);
    EXPECT_NE(mecard.find(c.written), std::string::npos) << mecard;
    // The universal parser picks the result type itself. If the MECARD were not read as a business
    // card, the cast gives null and the ASSERT ends this case.
    const auto result =
        std::dynamic_pointer_cast<BusinessCardParsedResult>(UniversalResultParser::parsedResultForString(mecard));
    ASSERT_TRUE(result && result->currentPerson()) << mecard;
    EXPECT_EQ(testing::textOf(*result->currentPerson(), c.property), c.readBack) << mecard;
  }

  // Multi-valued entries and address parts too; an address part's comma stays in its part.
  const PersonDictionary contact{
      {ab::kABPersonEmailProperty, texts({"a;b@x"})},
      {ab::kABPersonURLProperty, texts({"http://a/?x=1,2"})},
      {ab::kABPersonAddressProperty,
       oneAddress({{"Street", "1 Main St, Apt 2"}, {"City", "Springfield"}, {"Country", "USA"}})}};
  // Values of multi-valued entries are escaped as single values are. The street's comma becomes
  // "\," so it cannot split the ADR parts, and the absent State and ZIP are written as empty
  // parts.
  const auto mecard = ContactConverter::mecardFromDictionary(contact);
  EXPECT_EQ(mecard,
            "MECARD:N:,;EMAIL:a\\;b@x;URL:http\\://a/?x=1\\,2;ADR:,,1 Main St\\, Apt 2,,Springfield,,USA;;");
  const auto result =
      std::dynamic_pointer_cast<BusinessCardParsedResult>(UniversalResultParser::parsedResultForString(mecard));
  ASSERT_TRUE(result && result->currentPerson());
  const auto& person = *result->currentPerson();
  EXPECT_EQ(std::get<std::string>(testing::entriesOf(person, ab::kABPersonEmailProperty).at(0).value), "a;b@x");
  EXPECT_EQ(std::get<std::string>(testing::entriesOf(person, ab::kABPersonURLProperty).at(0).value),
            "http://a/?x=1,2");
  // Reading back gives State and ZIP as empty strings rather than leaving them out. The street
  // keeps "1 Main St, Apt 2" whole.
  EXPECT_EQ(std::get<ab::Dictionary>(testing::entriesOf(person, ab::kABPersonAddressProperty).at(0).value),
            (ab::Dictionary{
                {"Street", "1 Main St, Apt 2"}, {"State", ""}, {"City", "Springfield"}, {"ZIP", ""}, {"Country", "USA"}}));
}

TEST(CardWriters, EscapeEveryMemoryValueAndItsLineBreaks) {
  // As in the MECARD, and a line break too: it would end the value's line. The memory
  // text is the caller's own and is not touched.
  const PersonDictionary contact{{ab::kABPersonFirstNameProperty, std::string("Mary Ann")},
                                 {ab::kABPersonLastNameProperty, std::string("O;Neil,x:")},
                                 {ab::kABPersonNoteProperty, std::string("C:\\temp\r\nnew\n")},
                                 {ab::kABPersonEmailProperty, texts({"a;b@x"})}};
  // Worked trace of the note "C:\temp" CR LF "new" LF: the colon becomes "\:", the backslash
  // becomes "\\", and each CR and LF gets a backslash before it. The memory text "MECARD:N:;;"
  // follows unchanged, and NAME1 is the escaped last name, a space, then "Mary Ann".
  EXPECT_EQ(ContactConverter::memoryFromDictionary(contact, "MECARD:N:;;"),
            "MEMORY:C\\:\\\\temp\\\r\\\nnew\\\nMECARD:N:;;\r\nNAME1:O\\;Neil\\,x\\: Mary Ann\r\nMAIL1:a\\;b@x\r\n");
}

// The expected forms show what survives writing: a "+" only as the first non-blank character
// (once), word characters such as digits, letters, "_" and Arabic-Indic digits, and "*" and "#".
// Blanks, hyphens, brackets, dots, slashes, semicolons and commas are dropped, so "++1" gives "+1"
// and "+-()" gives "+".
TEST(CardWriters, WritePhoneNumbersAsTheyAreDialledAndReadThemBack) {
  struct Case {
    const char* number;
    const char* written;
  };
  for (const auto& c : {
           Case{"+81 90-1234-5678", "+819012345678"},
           Case{"+1 555 0100", "+15550100"},
           Case{" \t+49 (0) 30-123.45/6", "+49030123456"},  // blanks before the "+"
           Case{"*31#", "*31#"},
           Case{"*#06#", "*#06#"},
           Case{"1+2", "12"},  // a "+" that is not first
           Case{"++1", "+1"},
           Case{"ext_12", "ext_12"},
           Case{"٠١٢ ٣", "٠١٢٣"},  // Arabic-Indic digits are word characters
           Case{"+-()", "+"},
           Case{"1;2,3", "123"},
       }) {
    SCOPED_TRACE(c.number);
    const PersonDictionary contact{{ab::kABPersonPhoneProperty, texts({c.number})}};
    const auto mecard = ContactConverter::mecardFromDictionary(contact);
    const auto memory = ContactConverter::memoryFromDictionary(contact, "");
    EXPECT_EQ(mecard, std::string("MECARD:N:,;TEL:") + c.written + ";;");
    EXPECT_EQ(memory, std::string("MEMORY:\r\nNAME1: \r\nTEL1:") + c.written + "\r\n");

    // Both cards go through the same universal parser. Each must read back as exactly one phone
    // equal to the written form, so reading adds nothing to what writing kept.
    for (const auto& card : {mecard, memory}) {
      const auto result = std::dynamic_pointer_cast<BusinessCardParsedResult>(
          UniversalResultParser::parsedResultForString(card));
      ASSERT_TRUE(result && result->currentPerson()) << card;
      const auto phones = testing::entriesOf(*result->currentPerson(), ab::kABPersonPhoneProperty);
      ASSERT_EQ(phones.size(), 1U) << card;
      EXPECT_EQ(std::get<std::string>(phones[0].value), c.written) << card;
    }
  }
}

// The MEMORY ADD line joins street, state, city, ZIP and country with single spaces, so missing
// parts leave runs of blanks. For example, only City "C" gives "  C  United States".
TEST(CardWriters, WriteTheFirstAddressStateBeforeCityWithACountry) {
  struct Case {
    ab::Dictionary address;
    const char* mecard;
    const char* memory;
  };
  // An absent Country is written as "United States", while a Country that is present but empty
  // stays empty. CountryCode plays no part.
  const Case cases[] = {
      {{{"Street", "S"}, {"City", "C"}, {"State", "ST"}, {"ZIP", "Z"}, {"Country", "Ruritania"}},
       "ADR:,,S,ST,C,Z,Ruritania;",
       "ADD:S ST C Z Ruritania\r\n"},
      {{{"City", "C"}}, "ADR:,,,,C,,United States;", "ADD:  C  United States\r\n"},
      // A country code is not a country.
      {{{"CountryCode", "de"}}, "ADR:,,,,,,United States;", "ADD:    United States\r\n"},
      {{}, "ADR:,,,,,,United States;", "ADD:    United States\r\n"},
      {{{"Country", ""}}, "ADR:,,,,,,;", "ADD:    \r\n"},
  };
  for (const auto& c : cases) {
    const PersonDictionary contact{{ab::kABPersonAddressProperty, oneAddress(c.address)}};
    EXPECT_EQ(ContactConverter::mecardFromDictionary(contact), std::string("MECARD:N:,;") + c.mecard + ";");
    EXPECT_EQ(ContactConverter::memoryFromDictionary(contact, ""), std::string("MEMORY:\r\nNAME1: \r\n") + c.memory);
  }
}

// ORG is written when either the organization or the department is set, with the missing part
// empty. SOUND and NAME2 likewise appear with only the phonetic first name.
TEST(CardWriters, WriteOptionalFieldsWhenEitherPartIsThere) {
  EXPECT_EQ(ContactConverter::mecardFromDictionary({{ab::kABPersonDepartmentProperty, std::string("Sales")}}),
            "MECARD:N:,;ORG:;Sales;;");
  EXPECT_EQ(ContactConverter::mecardFromDictionary({{ab::kABPersonOrganizationProperty, std::string("Acme")}}),
            "MECARD:N:,;ORG:Acme;;;");
  const PersonDictionary phonetic{{ab::kABPersonFirstNamePhoneticProperty, std::string("Jon")}};
  EXPECT_EQ(ContactConverter::mecardFromDictionary(phonetic), "MECARD:N:,;SOUND:,Jon;;");
  EXPECT_EQ(ContactConverter::memoryFromDictionary(phonetic, ""), "MEMORY:\r\nNAME1: \r\nNAME2: Jon\r\n");
}

// The birthday is an instant, written as the calendar day of the zone in effect. Each
// DeviceTimeZone lives in its own block so its zone covers only that check. 23:30 UTC is 18:30 the
// same day in New York (UTC−5 in February).
TEST(CardWriters, WriteTheBirthdayAsTheDeviceSeesIt) {
  // 23:30 UTC is already the next day in Tokyo.
  const PersonDictionary contact{{ab::kABPersonBirthdayProperty, Date(testing::kFeb3rd2001Utc + 23.5 * 3600)}};
  {
    const testing::DeviceTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(ContactConverter::mecardFromDictionary(contact), "MECARD:N:,;BDAY:20010204;;");
  }
  {
    const testing::DeviceTimeZone newYork("America/New_York");
    EXPECT_EQ(ContactConverter::mecardFromDictionary(contact), "MECARD:N:,;BDAY:20010203;;");
  }
  // This call sits outside both zone blocks, and the MEMORY writer puts out no birthday line
  // whatever the zone.
  EXPECT_EQ(ContactConverter::memoryFromDictionary(contact, ""), "MEMORY:\r\nNAME1: \r\n");
}

TEST(CardWriters, PutAMemoryTextRightAfterTheNote) {
  const PersonDictionary contact{{ab::kABPersonFirstNameProperty, std::string("John")},
                                 {ab::kABPersonLastNameProperty, std::string("Doe")},
                                 {ab::kABPersonNoteProperty, std::string("Hi")}};
  const auto mecard = ContactConverter::mecardFromDictionary(contact);
  // The memory text goes straight after the note with no separator, giving "Hi" + the MECARD. The
  // MECARD itself also carries NOTE:Hi.
  EXPECT_EQ(ContactConverter::memoryFromDictionary(contact, mecard),
            "MEMORY:HiMECARD:N:Doe,John;NOTE:Hi;;\r\nNAME1:Doe John\r\n");
}

}  // namespace
}  // namespace mendaro
