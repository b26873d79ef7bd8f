/*
 * Tests the two contact card readers: MeCardParser for "MECARD:" text with ";"-terminated fields,
 * and MemoryCardParser for "MEMORY:" text with CRLF-ended lines. Each test parses text into a
 * BusinessCardParsedResult and inspects the address book person it holds. The tests cover each
 * reader's rule for splitting names, escapes, birthdays under a chosen device time zone, address
 * parts, the texts each reader refuses, and round trips through ContactConverter's writers. Tests
 * that touch the address book or user defaults run inside a TemporaryDataFolder, and time zone
 * tests set the device zone only for their own scope.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ContactTestSupport.h"
#include "../ResultTestSupport.h"
#include "Finishing.h"
#include "TemporaryDataFolder.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/results/parsers/MeCardParser.h"
#include "mendaro/results/parsers/MemoryCardParser.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/Utf8.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::foundation::Date;
using testing::entriesOf;
using testing::multiValue;
using testing::textOf;
using Entries = std::vector<ab::MultiValue::Entry>;

// 2001-02-03 at midnight in Tokyo.
constexpr double kFeb3rd2001Tokyo = testing::kFeb3rd2001Utc - 9 * 3600;

// The record a reader made of `text`; a failed expectation and null when it made none.
template <class Parser>
std::shared_ptr<ab::Person> read(std::string_view text) {
  // dynamic_pointer_cast gives null both when the parser made nothing and when it made another
  // kind. EXPECT_TRUE records the failure but goes on, so callers ASSERT on the pointer returned.
  const auto card = std::dynamic_pointer_cast<BusinessCardParsedResult>(Parser::parsedResultForString(text));
  EXPECT_TRUE(card) << text;
  if (!card) return nullptr;
  EXPECT_TRUE(card->currentPerson()) << text;
  return card->currentPerson();
}

// nullopt means the property is absent and "" means it was set to empty text; the cases depend on
// telling these apart.
struct Names {
  std::optional<std::string> first, middle, last;
  bool operator==(const Names&) const = default;
};

// Lets gtest print mismatches, with quotes so that an empty part reads differently from "none".
std::ostream& operator<<(std::ostream& out, const Names& names) {
  const auto part = [](const std::optional<std::string>& name) { return name ? "\"" + *name + "\"" : "none"; };
  return out << "first " << part(names.first) << ", middle " << part(names.middle) << ", last " << part(names.last);
}

Names namesOf(const ab::Person& person) {
  return {textOf(person, ab::kABPersonFirstNameProperty), textOf(person, ab::kABPersonMiddleNameProperty),
          textOf(person, ab::kABPersonLastNameProperty)};
}

Names phoneticNamesOf(const ab::Person& person) {
  return {textOf(person, ab::kABPersonFirstNamePhoneticProperty),
          textOf(person, ab::kABPersonMiddleNamePhoneticProperty),
          textOf(person, ab::kABPersonLastNamePhoneticProperty)};
}

struct NameCase {
  const char* value;
  Names names;
};

// With a comma, the text before it is the last name; the words after it give the first name and
// then the middle name, and later words are dropped. For example, "Doe,John Paul Karl" gives first
// John, middle Paul, last Doe. With no comma, the first word is the first name, the last word is
// the last name, and the word before the last is the middle name, so "A B C D" gives A, C, D.
TEST(MeCardParser, ReadsTheNameByTheCommaRule) {
  const NameCase cases[] = {
      {"Doe,John", {"John", {}, "Doe"}},
      {"Doe,John Paul Karl", {"John", "Paul", "Doe"}},
      {" Doe , John Paul ", {"John", "Paul", "Doe"}},
      {"Doe,John  Paul", {"John", "", "Doe"}},  // two blanks: an empty middle word
      {"Doe,", {"", {}, "Doe"}},
      {",John", {"John", {}, ""}},
      {"Doe,Jr.,John", {"Jr.,John", {}, "Doe"}},
      {"John", {"John", {}, {}}},
      {"John Smith", {"John", {}, "Smith"}},
      {"John Paul Smith", {"John", "Paul", "Smith"}},
      {"A B C D", {"A", "C", "D"}},
      {"John ", {"John", {}, ""}},
      {" John", {"", {}, "John"}},
      {"山田\u3000太郎", {"山田", {}, "太郎"}},  // the ideographic space separates words
      {"", {"", {}, {}}},
      // The cut is made at the first comma that is not escaped; each side is unescaped after.
      {"Smith\\, Jr.,John", {"John", {}, "Smith, Jr."}},
      {"Doe,Ann\\, Mary", {"Ann,", "Mary", "Doe"}},
      {"a\\\\,b", {"b", {}, "a\\"}},
      {"a\\\\\\,b", {"a\\,b", {}, {}}},
      {"O\\;Neil\\:,Sean", {"Sean", {}, "O;Neil:"}},
      {"Smith\\, Jr. John", {"Smith,", "Jr.", "John"}},  // no comma to cut at: the words' rule
  };
  for (const auto& c : cases) {
    // The field is closed by ";" and the card by a second ";", without which it would be refused.
    const auto person = read<MeCardParser>(std::string("MECARD:N:") + c.value + ";;");
    ASSERT_TRUE(person);
    EXPECT_EQ(namesOf(*person), c.names) << c.value;
  }
}

// NAME1 is cut at single blanks: the first word is the last name, the second the first name, the
// third the middle name. A single word is a first name alone. "Doe " yields an empty first name.
TEST(MemoryCardParser, ReadsTheNameByTheBlankRule) {
  const NameCase cases[] = {
      {"Doe John", {"John", {}, "Doe"}},
      {"Doe John Paul Karl", {"John", "Paul", "Doe"}},
      {"Doe ", {"", {}, "Doe"}},
      {" ", {"", {}, ""}},
      // A last name holding a blank does not come back whole.
      {"Van Dyke Dick", {"Dyke", "Dick", "Van"}},
      // A tab is whitespace, but not the separator.
      {"John\tSmith", {"John", {}, "Smith"}},
      {"John", {"John", {}, {}}},
  };
  for (const auto& c : cases) {
    // Lines must end in CRLF; the name line here is the last one, so it needs its own terminator.
    const auto person = read<MemoryCardParser>(std::string("MEMORY:\r\nNAME1:") + c.value + "\r\n");
    ASSERT_TRUE(person);
    EXPECT_EQ(namesOf(*person), c.names) << c.value;
  }
}

TEST(CardReaders, ReadPhoneticNamesByTheSameRules) {
  // SOUND is split by the comma rule, just as N is.
  const auto mecard = read<MeCardParser>("MECARD:N:Doe,John;SOUND:Dou,Jon Pol;;");
  ASSERT_TRUE(mecard);
  EXPECT_EQ(phoneticNamesOf(*mecard), (Names{"Jon", "Pol", "Dou"}));
  const auto escaped = read<MeCardParser>("MECARD:N:Doe,John;SOUND:Dou\\, Jr.,Jon;;");
  ASSERT_TRUE(escaped);
  EXPECT_EQ(phoneticNamesOf(*escaped), (Names{"Jon", {}, "Dou, Jr."}));

  // NAME2 alone is enough for a card, and gives phonetic names only.
  const auto memory = read<MemoryCardParser>("MEMORY:\r\nNAME2:Dou Jon\r\n");
  ASSERT_TRUE(memory);
  EXPECT_EQ(phoneticNamesOf(*memory), (Names{"Jon", {}, "Dou"}));
  // An empty Names means all three properties are absent, not empty.
  EXPECT_EQ(namesOf(*memory), Names{});
}

TEST(CardReaders, TakeOnlyTheirOwnCardsWithANameField) {
  // Refused here: no marker, a field other than N, a lowercase marker, an N field missing its
  // terminator, and a MEMORY card.
  for (const char* text : {"", "N:Doe,John;;", "MECARD:TEL:1;;", "mecard:N:Doe,John;;", "MECARD:N:Doe,John",
                           "MEMORY:\r\nNAME1:Doe John\r\n"}) {
    EXPECT_FALSE(MeCardParser::parsedResultForString(text)) << text;
  }
  // Refused here: no marker, no NAME field, an unterminated name line, LF-only line ends, and a
  // MECARD.
  for (const char* text : {"", "NAME1:Doe John\r\n", "MEMORY:\r\nTEL1:1\r\n", "MEMORY:\r\nNAME1:Doe John",
                           "MEMORY:\nNAME1:Doe John\n", "MECARD:N:Doe,John;;"}) {
    EXPECT_FALSE(MemoryCardParser::parsedResultForString(text)) << text;
  }
}

TEST(MeCardParser, ReadsEveryFieldUndoingEscapes) {
  // A UTC zone makes the birthday compare with the UTC midnight constant.
  const testing::DeviceTimeZone utc("UTC");
  const auto person = read<MeCardParser>(
      "MECARD:N:Doe,John;TEL:+1 555;TEL:2;TEL:3;EMAIL:a@x;URL:http\\://a/\\;b;BDAY:20010203;"
      "NOTE:a\\;b\\:c\\\\d;ORG:Acme;Sales;TITLE:Engineer;;");
  ASSERT_TRUE(person);
  // Phones come back labelled "<Main>", and emails and URLs "<Home>", whatever label they carried.
  EXPECT_EQ(entriesOf(*person, ab::kABPersonPhoneProperty),
            (Entries{{std::string("+1 555"), "<Main>"}, {std::string("2"), "<Main>"}, {std::string("3"), "<Main>"}}));
  EXPECT_EQ(entriesOf(*person, ab::kABPersonEmailProperty), (Entries{{std::string("a@x"), "<Home>"}}));
  EXPECT_EQ(entriesOf(*person, ab::kABPersonURLProperty), (Entries{{std::string("http://a/;b"), "<Home>"}}));
  EXPECT_EQ(person->copyValue(ab::kABPersonBirthdayProperty), ab::PropertyValue(Date(testing::kFeb3rd2001Utc)));
  EXPECT_EQ(textOf(*person, ab::kABPersonNoteProperty), "a;b:c\\d");
  // The department stands after ORG's terminator, outside any field.
  EXPECT_EQ(textOf(*person, ab::kABPersonOrganizationProperty), "Acme");
  EXPECT_EQ(textOf(*person, ab::kABPersonDepartmentProperty), std::nullopt);
  EXPECT_EQ(textOf(*person, ab::kABPersonJobTitleProperty), "Engineer");
}

TEST(MeCardParser, ReadsTheBirthdayAsLocalMidnightOfEightDigits) {
  // The birthday is midnight in the device's zone. Tokyo is nine hours ahead of UTC, which is why
  // the constant subtracts nine hours.
  const testing::DeviceTimeZone tokyo("Asia/Tokyo");
  const auto eightDigits = read<MeCardParser>("MECARD:N:Doe,John;BDAY:20010203;;");
  ASSERT_TRUE(eightDigits);
  EXPECT_EQ(eightDigits->copyValue(ab::kABPersonBirthdayProperty), ab::PropertyValue(Date(kFeb3rd2001Tokyo)));

  // A dashed date, an out-of-range month and plain words all leave the birthday unset, while the
  // rest of the card is still read.
  for (const char* birthday : {"2001-02-03", "20011303", "tomorrow"}) {
    const auto person = read<MeCardParser>(std::string("MECARD:N:Doe,John;BDAY:") + birthday + ";;");
    ASSERT_TRUE(person);
    EXPECT_FALSE(person->copyValue(ab::kABPersonBirthdayProperty)) << birthday;
    EXPECT_EQ(textOf(*person, ab::kABPersonFirstNameProperty), "John");
  }
}

// Parts three to seven go to Street, State, City, ZIP and Country; the first two parts and any
// beyond the seventh are dropped. Blank parts are trimmed and left out.
TEST(MeCardParser, ReadsAddressPartsStateBeforeCity) {
  struct Case {
    const char* field;
    ab::Dictionary address;
  };
  const Case cases[] = {
      {"ADR:,,1 Main St,CA,Springfield,123,USA;",
       {{"Street", "1 Main St"}, {"State", "CA"}, {"City", "Springfield"}, {"ZIP", "123"}, {"Country", "USA"}}},
      {"ADR:PO,Ext,1 Main St,CA,Springfield,123,USA,Earth;",
       {{"Street", "1 Main St"}, {"State", "CA"}, {"City", "Springfield"}, {"ZIP", "123"}, {"Country", "USA"}}},
      {"ADR:,,1 Main St,CA;", {{"Street", "1 Main St"}, {"State", "CA"}}},
      {"ADR: , ,x;", {{"Street", "x"}}},
      // Commas that are escaped stay in their part.
      {"ADR:,,1 Main St\\, Apt 2,CA;", {{"Street", "1 Main St, Apt 2"}, {"State", "CA"}}},
      // Fewer than three parts: free text, kept whole as the street.
      {"ADR:Main St;", {{"Street", "Main St"}}},
      {"ADR:1 Main St, Springfield;", {{"Street", "1 Main St, Springfield"}}},
      {"ADR: 1 Main St , Springfield ;", {{"Street", "1 Main St , Springfield"}}},
      {"ADR:1 Main St\\, Apt 2\\, Springfield;", {{"Street", "1 Main St, Apt 2, Springfield"}}},
  };
  for (const auto& c : cases) {
    const auto person = read<MeCardParser>(std::string("MECARD:N:Doe,John;") + c.field + ";");
    ASSERT_TRUE(person);
    // Every address comes back labelled "<Home>".
    EXPECT_EQ(entriesOf(*person, ab::kABPersonAddressProperty), (Entries{{c.address, "<Home>"}})) << c.field;
  }

  // An address without any text adds nothing, and leaves the others in their order.
  for (const char* field : {"ADR:;", "ADR: ;", "ADR:,;", "ADR:,,;", "ADR:,,,,,,;", "ADR: ,\t, ;"}) {
    const auto person = read<MeCardParser>(std::string("MECARD:N:Doe,John;") + field + ";");
    ASSERT_TRUE(person);
    EXPECT_TRUE(entriesOf(*person, ab::kABPersonAddressProperty).empty()) << field;
  }
  // Empty addresses are skipped and Main St stays the only entry.
  const auto kept = read<MeCardParser>("MECARD:N:x;ADR:;ADR:Main St;ADR:,,,;;");
  ASSERT_TRUE(kept);
  EXPECT_EQ(entriesOf(*kept, ab::kABPersonAddressProperty), (Entries{{ab::Dictionary{{"Street", "Main St"}}, "<Home>"}}));

  // Two addresses keep the order in which they appear.
  const auto two = read<MeCardParser>("MECARD:N:x;ADR:,,A;ADR:,,B;;");
  ASSERT_TRUE(two);
  EXPECT_EQ(entriesOf(*two, ab::kABPersonAddressProperty),
            (Entries{{ab::Dictionary{{"Street", "A"}}, "<Home>"}, {ab::Dictionary{{"Street", "B"}}, "<Home>"}}));
}

TEST(CardReaders, ShowAFreeTextAddressAndNoBlankLineForAnEmptyOne) {
  const korvix::testing::TemporaryDataFolder folder;  // the sort ordering lives in the user defaults
  // Sorting by first name makes the shown name "John Doe".
  ab::AddressBook::setSortOrdering(ab::AddressBook::SortOrdering::ByFirstName);
  struct Case {
    const char* text;
    const char* shown;
  };
  for (const auto& c : {
           // The address line joins street, state, city and ZIP code with blanks.
           Case{"MECARD:N:Doe,John;ADR:1 Main St, Springfield;;", "John Doe\r\n1 Main St, Springfield   \r\n"},
           Case{"MECARD:N:Doe,John;ADR:;;", "John Doe\r\n"},
           Case{"MECARD:N:Doe,John;ADR:,,,,,,;;", "John Doe\r\n"},
       }) {
    // A free-text address is the street alone, so joining it with the empty state, city and ZIP
    // leaves three trailing blanks. An empty address adds no line at all.
    const auto card = testing::parsedAs<BusinessCardParsedResult>(c.text);
    ASSERT_TRUE(card) << c.text;
    EXPECT_EQ(card->stringForDisplay(), c.shown) << c.text;
  }
}

// Because the lookup finds "N:" inside the note as well, the name becomes Bob with no last name,
// while the note keeps its text.
TEST(MeCardParser, TakesTheLastNFieldFoundAnywhere) {
  // "ATTN:" holds "N:", and the last value wins.
  const auto person = read<MeCardParser>("MECARD:N:Doe,John;NOTE:ATTN:Bob;;");
  ASSERT_TRUE(person);
  EXPECT_EQ(namesOf(*person), (Names{"Bob", {}, {}}));
  EXPECT_EQ(textOf(*person, ab::kABPersonNoteProperty), "ATTN:Bob");
}

TEST(MeCardParser, StopsAtAFieldWithoutItsTerminator) {
  // "TEL:2" has no closing ";" and is dropped; the card itself is still read because its N field
  // is terminated.
  const auto person = read<MeCardParser>("MECARD:N:Doe,John;TEL:1;TEL:2");
  ASSERT_TRUE(person);
  EXPECT_EQ(entriesOf(*person, ab::kABPersonPhoneProperty), (Entries{{std::string("1"), "<Main>"}}));
}

TEST(MemoryCardParser, ReadsEveryLine) {
  // The text after "MEMORY:" is the note. In "ADD:", ", " and ";" become line breaks, giving three
  // street lines. BDAY is ignored.
  const auto person = read<MemoryCardParser>(
      "MEMORY:Met at the fair\r\n"
      "NAME1:Doe John\r\n"
      "TEL3:3\r\nTEL1:1\r\n"
      "MAIL2:b@x\r\n"
      "URL:http://a/\r\nURL:http://b/\r\n"
      "ADD:1 Main St, Springfield;CA\r\n"
      "ADD: ,;\r\n"
      "ORG:Acme\r\nTITLE:Engineer\r\n"
      "BDAY:20010203\r\n");
  ASSERT_TRUE(person);
  EXPECT_EQ(textOf(*person, ab::kABPersonNoteProperty), "Met at the fair");
  // Numbered fields in number order, positions counted over those present.
  EXPECT_EQ(entriesOf(*person, ab::kABPersonPhoneProperty),
            (Entries{{std::string("1"), "<Main>"}, {std::string("3"), "<Main>"}}));
  EXPECT_EQ(entriesOf(*person, ab::kABPersonEmailProperty), (Entries{{std::string("b@x"), "<Home>"}}));
  EXPECT_EQ(entriesOf(*person, ab::kABPersonURLProperty),
            (Entries{{std::string("http://a/"), "<Home>"}, {std::string("http://b/"), "<Home>"}}));
  EXPECT_EQ(entriesOf(*person, ab::kABPersonAddressProperty),
            (Entries{{ab::Dictionary{{"Street", "1 Main St\nSpringfield\nCA"}}, "<Home>"}}))
      << "a line without text adds no address";
  EXPECT_EQ(textOf(*person, ab::kABPersonOrganizationProperty), "Acme");
  EXPECT_EQ(textOf(*person, ab::kABPersonJobTitleProperty), "Engineer");
  // A MEMORY card has no birthday.
  EXPECT_FALSE(person->copyValue(ab::kABPersonBirthdayProperty));
}

TEST(MemoryCardParser, UndoesEscapesAndLosesAnUnterminatedLastLine) {
  // "\\" gives one backslash and a backslash before another character is dropped, so the note
  // reads "a\bc". "TEL1:1" has no CRLF and is lost.
  const auto person = read<MemoryCardParser>("MEMORY:a\\\\b\\c\r\nNAME1:Doe John\r\nTEL1:1");
  ASSERT_TRUE(person);
  EXPECT_EQ(textOf(*person, ab::kABPersonNoteProperty), "a\\bc");
  EXPECT_TRUE(entriesOf(*person, ab::kABPersonPhoneProperty).empty());
}

TEST(CardReaders, ReadACardHoldingBothMarkersAsAMecard) {
  const testing::DeviceTimeZone utc("UTC");
  const PersonDictionary contact{{ab::kABPersonFirstNameProperty, std::string("John")},
                                 {ab::kABPersonLastNameProperty, std::string("Doe")},
                                 {ab::kABPersonNoteProperty, std::string("Hi")},
                                 {ab::kABPersonBirthdayProperty, Date(testing::kFeb3rd2001Utc)}};
  // The MECARD text goes in as the memory writer's note suffix, so the combined text carries both
  // markers; the reader must still take it as a MECARD.
  const auto combined =
      ContactConverter::memoryFromDictionary(contact, ContactConverter::mecardFromDictionary(contact));

  const auto card = testing::parsedAs<BusinessCardParsedResult>(combined);
  ASSERT_TRUE(card && card->currentPerson());
  const auto& person = *card->currentPerson();
  // Only the MECARD carries the birthday, and its note has no memory text after it.
  EXPECT_EQ(person.copyValue(ab::kABPersonBirthdayProperty), ab::PropertyValue(Date(testing::kFeb3rd2001Utc)));
  EXPECT_EQ(textOf(person, ab::kABPersonNoteProperty), "Hi");
  EXPECT_EQ(namesOf(person), (Names{"John", {}, "Doe"}));
}

// A record with every field the card texts carry, and some they do not.
std::shared_ptr<ab::Person> cardPerson() {
  auto person = ab::Person::create();
  const std::pair<ab::PropertyID, const char*> texts[] = {
      {ab::kABPersonFirstNameProperty, "John"},        {ab::kABPersonLastNameProperty, "Doe"},
      {ab::kABPersonMiddleNameProperty, "Paul"},       {ab::kABPersonNicknameProperty, "JD"},
      {ab::kABPersonFirstNamePhoneticProperty, "Jon"}, {ab::kABPersonLastNamePhoneticProperty, "Dou"},
      {ab::kABPersonOrganizationProperty, "Acme"},     {ab::kABPersonDepartmentProperty, "Sales"},
      {ab::kABPersonJobTitleProperty, "Engineer"},     {ab::kABPersonNoteProperty, "Met at the fair"},
  };
  for (const auto& [property, text] : texts) EXPECT_FALSE(person->setValue(property, std::string(text)));
  EXPECT_FALSE(person->setValue(ab::kABPersonBirthdayProperty, Date(kFeb3rd2001Tokyo)));
  EXPECT_FALSE(person->setValue(
      ab::kABPersonPhoneProperty,
      multiValue(ab::kABMultiStringPropertyType, {{"+1 (555) 0100", "<Mobile>"}, {"555-0101", std::nullopt}})));
  EXPECT_FALSE(person->setValue(ab::kABPersonEmailProperty,
                                multiValue(ab::kABMultiStringPropertyType, {{"john@example.com", "<Work>"}})));
  EXPECT_FALSE(person->setValue(ab::kABPersonURLProperty,
                                multiValue(ab::kABMultiStringPropertyType, {{"http://a.example/", std::nullopt},
                                                                            {"http://b.example/", "<HomePage>"}})));
  EXPECT_FALSE(person->setValue(
      ab::kABPersonAddressProperty,
      multiValue(ab::kABMultiDictionaryPropertyType, {{ab::Dictionary{{"Street", "1 Main St"},
                                                                      {"City", "Springfield"},
                                                                      {"State", "IL"},
                                                                      {"ZIP", "62701"},
                                                                      {"Country", "USA"}},
                                                       "<Work>"},
                                                      {ab::Dictionary{{"Street", "2 Side St"}}, "<Home>"}})));
  return person;
}

TEST(MeCardParser, ACardWithBytesThatAreNotUtf8IsAddedAndExportedWithReplacementCharacters) {
  // The data folder keeps the address book this test saves apart from the user's own.
  korvix::testing::TemporaryDataFolder folder;
  // Stray bytes, and a run of continuation bytes longer than a line of the book's file.
  const std::string first = "J\xFF\xC3rg" + std::string(100, '\x80');
  const auto result = UniversalResultParser::parsedResultForString("MECARD:N:Doe," + first + ";TEL:1;;");
  const auto card = std::dynamic_pointer_cast<BusinessCardParsedResult>(result);
  ASSERT_TRUE(card && card->currentPerson());
  const auto person = card->currentPerson();

  // What adding the contact does, and the export that shows it as a QR code.
  korvix::testing::finishedWithin(std::chrono::seconds(10), [&] {
    const auto book = ab::AddressBook::create();
    EXPECT_FALSE(book->addRecord(person));
    EXPECT_FALSE(book->save());
    EXPECT_FALSE(ab::createVCardRepresentation({person}).empty());
  });
  const auto people = ab::AddressBook::create()->people();
  ASSERT_EQ(people.size(), 1u);
  // The saved first name equals the validUtf8 form of the bytes read, with the bytes that are not
  // UTF-8 replaced.
  EXPECT_EQ(namesOf(*people[0]), (Names{platform::foundation::validUtf8(first), {}, "Doe"}));
}

TEST(CardReaders, ReadBackWhatTheMecardWriterWrote) {
  // The same zone is used to write and to read, so the birthday comes back at Tokyo midnight.
  const testing::DeviceTimeZone tokyo("Asia/Tokyo");
  const auto mecard = ContactConverter::mecardFromDictionary(ContactConverter::personToDictionary(*cardPerson()));
  const auto back = read<MeCardParser>(mecard);
  ASSERT_TRUE(back);

  EXPECT_EQ(namesOf(*back), (Names{"John", {}, "Doe"}));
  EXPECT_EQ(phoneticNamesOf(*back), (Names{"Jon", {}, "Dou"}));
  // The writer strips punctuation from phone numbers, and the reader relabels them "<Main>".
  EXPECT_EQ(entriesOf(*back, ab::kABPersonPhoneProperty),
            (Entries{{std::string("+15550100"), "<Main>"}, {std::string("5550101"), "<Main>"}}));
  EXPECT_EQ(entriesOf(*back, ab::kABPersonEmailProperty), (Entries{{std::string("john@example.com"), "<Home>"}}));
  EXPECT_EQ(entriesOf(*back, ab::kABPersonURLProperty),
            (Entries{{std::string("http://a.example/"), "<Home>"}, {std::string("http://b.example/"), "<Home>"}}));
  EXPECT_EQ(back->copyValue(ab::kABPersonBirthdayProperty), ab::PropertyValue(Date(kFeb3rd2001Tokyo)));
  // Only the first address, the Work one, is written, and it comes back labelled "<Home>".
  EXPECT_EQ(
      entriesOf(*back, ab::kABPersonAddressProperty),
      (Entries{
          {ab::Dictionary{
               {"Street", "1 Main St"}, {"City", "Springfield"}, {"State", "IL"}, {"ZIP", "62701"}, {"Country", "USA"}},
           "<Home>"}}));
  EXPECT_EQ(textOf(*back, ab::kABPersonNoteProperty), "Met at the fair");
  EXPECT_EQ(textOf(*back, ab::kABPersonOrganizationProperty), "Acme");
  EXPECT_EQ(textOf(*back, ab::kABPersonJobTitleProperty), "Engineer");
  // Nothing else comes back.
  EXPECT_EQ(back->values().size(), 12u);
}

TEST(CardReaders, ReadBackWhatTheMemoryWriterWrote) {
  const auto memory =
      ContactConverter::memoryFromDictionary(ContactConverter::personToDictionary(*cardPerson()), " (QR)");
  const auto back = read<MemoryCardParser>(memory);
  ASSERT_TRUE(back);

  EXPECT_EQ(namesOf(*back), (Names{"John", {}, "Doe"}));
  EXPECT_EQ(phoneticNamesOf(*back), (Names{"Jon", {}, "Dou"}));
  // The suffix passed to the writer is appended to the note.
  EXPECT_EQ(textOf(*back, ab::kABPersonNoteProperty), "Met at the fair (QR)");
  EXPECT_EQ(entriesOf(*back, ab::kABPersonPhoneProperty),
            (Entries{{std::string("+15550100"), "<Main>"}, {std::string("5550101"), "<Main>"}}));
  EXPECT_EQ(entriesOf(*back, ab::kABPersonEmailProperty), (Entries{{std::string("john@example.com"), "<Home>"}}));
  // Only the first URL survives, and there is no birthday.
  EXPECT_EQ(entriesOf(*back, ab::kABPersonURLProperty), (Entries{{std::string("http://a.example/"), "<Home>"}}));
  // The address parts come back as one street line in the order street, state, city, ZIP, country.
  EXPECT_EQ(entriesOf(*back, ab::kABPersonAddressProperty),
            (Entries{{ab::Dictionary{{"Street", "1 Main St IL Springfield 62701 USA"}}, "<Home>"}}));
  // Nine values: four names, note, phone, email, URL and address.
  EXPECT_EQ(back->values().size(), 9u);
}

TEST(CardReaders, ReadBackEveryMemoryValueAsTyped) {
  // What a person may type, the card's own separators and field names included.
  for (const std::string typed : {"C:\\temp\\new", "a;b", "x:y", "1,2", "two\r\nlines", "line\nfeed", "endsIn\\",
                                  "\\\\n", "TEL1:555", "MECARD:N:Doe,John;;", "BEGIN:VCARD"}) {
    SCOPED_TRACE(typed);
    const PersonDictionary contact{
        {ab::kABPersonLastNameProperty, typed},
        {ab::kABPersonFirstNameProperty, std::string("Ann")},
        {ab::kABPersonLastNamePhoneticProperty, typed},
        {ab::kABPersonFirstNamePhoneticProperty, std::string("An")},
        {ab::kABPersonNoteProperty, typed},
        {ab::kABPersonEmailProperty, MultiValueMap{{"000", typed}}},
        {ab::kABPersonURLProperty, MultiValueMap{{"000", typed}}},
        {ab::kABPersonAddressProperty,
         MultiValueMap{{"000", ab::Dictionary{{std::string(ab::kABPersonAddressStreetKey), typed},
                                              {std::string(ab::kABPersonAddressCountryKey), typed}}}}},
    };
    // An empty suffix keeps the note equal to the typed text.
    const auto memory = ContactConverter::memoryFromDictionary(contact, "");
    // The whole chain takes it as the MEMORY card it is.
    const auto card = testing::parsedAs<BusinessCardParsedResult>(memory);
    ASSERT_TRUE(card && card->currentPerson()) << memory;
    const auto& back = *card->currentPerson();

    EXPECT_EQ(namesOf(back), (Names{"Ann", {}, typed})) << memory;
    EXPECT_EQ(phoneticNamesOf(back), (Names{"An", {}, typed}));
    EXPECT_EQ(textOf(back, ab::kABPersonNoteProperty), typed);
    EXPECT_EQ(entriesOf(back, ab::kABPersonEmailProperty), (Entries{{typed, "<Home>"}}));
    EXPECT_EQ(entriesOf(back, ab::kABPersonURLProperty), (Entries{{typed, "<Home>"}}));
    // The address comes back as one street text, its parts joined by the blanks between them.
    EXPECT_EQ(entriesOf(back, ab::kABPersonAddressProperty),
              (Entries{{ab::Dictionary{{"Street", typed + "    " + typed}}, "<Home>"}}));
  }
}

}  // namespace
}  // namespace mendaro
