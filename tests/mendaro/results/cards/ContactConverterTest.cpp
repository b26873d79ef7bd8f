/*
 * Tests the conversion between an address-book Person record and a PersonDictionary, in both
 * directions. personToDictionary reads each property into the dictionary and turns every
 * multi-value into a map keyed by a three-digit position plus the stored label.
 * createPersonFromDictionary builds a record back and gives no record at all when the store
 * refuses any one value. fullPerson sets every property of the table and a photo so the round trip
 * can be compared whole; its setValue and setImageData calls are all expected to return a false
 * value when the value is taken. The multi-value helpers are tested on their own too, including
 * the cap of one thousand entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ContactTestSupport.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "platform/foundation/Log.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::foundation::Date;
using testing::multiValue;

// Keys come in the map's iteration order. Because each key starts with a zero-padded position,
// that order is the entry order.
std::vector<std::string> keysOf(const MultiValueMap& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

// Fails the test loudly if the property is missing (at throws) or holds no map (std::get throws
// bad_variant_access), rather than reading a wrong value.
const MultiValueMap& mapAt(const PersonDictionary& dictionary, ab::PropertyID property) {
  return std::get<MultiValueMap>(dictionary.at(property));
}

// A record with every property a person dictionary carries, some entries unlabelled.
std::shared_ptr<ab::Person> fullPerson() {
  auto person = ab::Person::create();
  const std::pair<ab::PropertyID, const char*> texts[] = {
      {ab::kABPersonFirstNameProperty, "John"},
      {ab::kABPersonLastNameProperty, "Doe"},
      {ab::kABPersonMiddleNameProperty, "Paul"},
      {ab::kABPersonPrefixProperty, "Dr."},
      {ab::kABPersonSuffixProperty, "Jr."},
      {ab::kABPersonNicknameProperty, "JD"},
      {ab::kABPersonFirstNamePhoneticProperty, "Jon"},
      {ab::kABPersonLastNamePhoneticProperty, "Dou"},
      {ab::kABPersonMiddleNamePhoneticProperty, "Pol"},
      {ab::kABPersonOrganizationProperty, "Acme"},
      {ab::kABPersonJobTitleProperty, "Engineer"},
      {ab::kABPersonDepartmentProperty, "Sales"},
      {ab::kABPersonNoteProperty, "Met at the fair; likes QR"},
  };
  for (const auto& [property, text] : texts) EXPECT_FALSE(person->setValue(property, std::string(text)));
  EXPECT_FALSE(person->setValue(ab::kABPersonBirthdayProperty, Date(testing::kFeb3rd2001Utc)));
  EXPECT_FALSE(person->setValue(ab::kABPersonKindProperty, ab::kABPersonKindOrganization));
  // The first e-mail is left unlabelled so the round trip can show it coming back as "<Home>".
  EXPECT_FALSE(person->setValue(
      ab::kABPersonEmailProperty,
      multiValue(ab::kABMultiStringPropertyType, {{"john@example.com", std::nullopt}, {"jd@work.example", "<Work>"}})));
  EXPECT_FALSE(person->setValue(
      ab::kABPersonAddressProperty,
      multiValue(ab::kABMultiDictionaryPropertyType,
                 {{ab::Dictionary{{"Street", "1 Main St"}, {"City", "Springfield"}, {"CountryCode", "us"}}, "<Home>"},
                  {ab::Dictionary{{"Street", "2 Side St"}}, std::nullopt}})));
  EXPECT_FALSE(person->setValue(
      ab::kABPersonDateProperty,
      multiValue(ab::kABMultiDateTimePropertyType, {{Date(1e9), "<Anniversary>"}, {Date(2e9), std::nullopt}})));
  EXPECT_FALSE(
      person->setValue(ab::kABPersonPhoneProperty,
                       multiValue(ab::kABMultiStringPropertyType,
                                  {{"+1 555 0100", "<Mobile>"}, {"555 0101", std::nullopt}, {"555 0102", "Boat"}})));
  EXPECT_FALSE(person->setValue(ab::kABPersonInstantMessageProperty,
                                multiValue(ab::kABMultiDictionaryPropertyType,
                                           {{ab::Dictionary{{"service", "Jabber"}, {"username", "jd"}}, "<Home>"}})));
  EXPECT_FALSE(person->setValue(ab::kABPersonURLProperty,
                                multiValue(ab::kABMultiStringPropertyType, {{"http://example.com/", std::nullopt}})));
  EXPECT_FALSE(person->setValue(ab::kABPersonRelatedNamesProperty,
                                multiValue(ab::kABMultiStringPropertyType, {{"Jane", "Sister"}})));
  EXPECT_FALSE(person->setValue(ab::kABPersonSocialProfileProperty,
                                multiValue(ab::kABMultiDictionaryPropertyType,
                                           {{ab::Dictionary{{"service", "x"}, {"url", "http://x/jd"}}, ""}})));
  // The photo is stored as the record's image data, not as a property value, and
  // personToDictionary carries it under its own key.
  EXPECT_FALSE(person->setImageData({0x89, 'P', 'N', 'G'}));
  return person;
}

TEST(PersonToDictionary, KeepsOnlyThePropertiesThatHoldValues) {
  auto person = ab::Person::create();
  ASSERT_FALSE(person->setValue(ab::kABPersonFirstNameProperty, std::string("John")));
  // An empty multi-value and a property outside the dictionary's table leave no key.
  ASSERT_FALSE(person->setValue(ab::kABPersonPhoneProperty, ab::MultiValue(ab::kABMultiStringPropertyType)));
  // The creation date is a property outside the dictionary's table, so it is dropped along with
  // the empty phone multi-value.
  ASSERT_FALSE(person->setValue(ab::kABPersonCreationDateProperty, Date(1)));

  const auto dictionary = ContactConverter::personToDictionary(*person);
  ASSERT_EQ(dictionary.size(), 1u);
  EXPECT_EQ(std::get<std::string>(dictionary.at(ab::kABPersonFirstNameProperty)), "John");
}

TEST(PersonToDictionary, KeysEntriesByPositionAndStoredLabel) {
  auto person = ab::Person::create();
  ASSERT_FALSE(person->setValue(ab::kABPersonPhoneProperty,
                                multiValue(ab::kABMultiStringPropertyType,
                                           {{"1", "<Mobile>"}, {"2", "<Home>"}, {"3", std::nullopt}, {"4", "Boat"}})));
  const auto phones = mapAt(ContactConverter::personToDictionary(*person), ab::kABPersonPhoneProperty);
  // Each key is the position, then the label exactly as stored. A missing label gives the bare
  // "002", and a free-text label such as "Boat" is appended as it is.
  EXPECT_EQ(keysOf(phones), (std::vector<std::string>{"000<Mobile>", "001<Home>", "002", "003Boat"}));
  EXPECT_EQ(std::get<std::string>(phones.at("002")), "3");
}

TEST(PersonToDictionary, GivesUnlabelledEmailsTheHomeLabelOnly) {
  auto person = ab::Person::create();
  ASSERT_FALSE(person->setValue(
      ab::kABPersonEmailProperty,
      multiValue(
          ab::kABMultiStringPropertyType,
          {{"a@x.example", std::nullopt}, {"b@x.example", "<Work>"}, {"c@x.example", ""}, {"d@x.example", "Büro"}})));
  ASSERT_FALSE(person->setValue(ab::kABPersonURLProperty,
                                multiValue(ab::kABMultiStringPropertyType, {{"http://x.example/", std::nullopt}})));
  const auto dictionary = ContactConverter::personToDictionary(*person);

  const auto& emails = mapAt(dictionary, ab::kABPersonEmailProperty);
  // Both the missing label and the empty label "" become "<Home>", while a written label such as
  // "Büro" is kept.
  EXPECT_EQ(keysOf(emails), (std::vector<std::string>{"000<Home>", "001<Work>", "002<Home>", "003Büro"}));
  EXPECT_EQ(std::get<std::string>(emails.at("000<Home>")), "a@x.example");
  EXPECT_EQ(std::get<std::string>(emails.at("002<Home>")), "c@x.example");
  // Other properties keep their unlabelled keys.
  EXPECT_EQ(keysOf(mapAt(dictionary, ab::kABPersonURLProperty)), std::vector<std::string>{"000"});
}

TEST(PersonDictionary, CarriesThePhotoUnder99999BothWays) {
  auto person = ab::Person::create();
  ASSERT_FALSE(person->setImageData({1, 2, 3}));
  const auto dictionary = ContactConverter::personToDictionary(*person);
  ASSERT_EQ(dictionary.size(), 1u);
  // The photo bytes come out unchanged under key 99999, and they are the only entry in the
  // dictionary.
  EXPECT_EQ(std::get<PhotoData>(dictionary.at(99999)), (PhotoData{1, 2, 3}));

  const auto back = ContactConverter::createPersonFromDictionary({{kPersonPhotoKey, PhotoData{4, 5}}});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->copyImageData(), (std::vector<std::uint8_t>{4, 5}));
  // A dictionary holding only a photo gives a record with that image and no property values.
  EXPECT_TRUE(back->values().empty());
}

TEST(PersonDictionary, RoundTripKeepsEveryPropertyOrderAndLabel) {
  const auto person = fullPerson();
  const auto dictionary = ContactConverter::personToDictionary(*person);
  // The 23 properties of the table and the photo.
  EXPECT_EQ(dictionary.size(), 24u);

  const auto back = ContactConverter::createPersonFromDictionary(dictionary);
  ASSERT_TRUE(back);
  // Unlabelled e-mails come back labelled home, other unlabelled entries with the
  // empty label; everything else is as it was.
  auto expected = fullPerson();
  ASSERT_FALSE(expected->setValue(
      ab::kABPersonEmailProperty,
      multiValue(ab::kABMultiStringPropertyType, {{"john@example.com", "<Home>"}, {"jd@work.example", "<Work>"}})));
  ASSERT_FALSE(expected->setValue(
      ab::kABPersonAddressProperty,
      multiValue(ab::kABMultiDictionaryPropertyType,
                 {{ab::Dictionary{{"Street", "1 Main St"}, {"City", "Springfield"}, {"CountryCode", "us"}}, "<Home>"},
                  {ab::Dictionary{{"Street", "2 Side St"}}, ""}})));
  ASSERT_FALSE(expected->setValue(
      ab::kABPersonDateProperty,
      multiValue(ab::kABMultiDateTimePropertyType, {{Date(1e9), "<Anniversary>"}, {Date(2e9), ""}})));
  ASSERT_FALSE(expected->setValue(ab::kABPersonPhoneProperty,
                                  multiValue(ab::kABMultiStringPropertyType,
                                             {{"+1 555 0100", "<Mobile>"}, {"555 0101", ""}, {"555 0102", "Boat"}})));
  ASSERT_FALSE(expected->setValue(ab::kABPersonURLProperty,
                                  multiValue(ab::kABMultiStringPropertyType, {{"http://example.com/", ""}})));
  EXPECT_EQ(*back, *expected);
}

TEST(MultiValuePropertyFromDictionary, AppendsInPositionOrderWithTheLabelAfterTheDigits) {
  // Entries come out in key order, which here is position order: "000<Home>", "001Boat", "002"
  // give a, b, c. Each label is the key after its first three characters, so "002" gets the empty
  // label.
  const MultiValueMap map{{"002", std::string("c")}, {"000<Home>", std::string("a")}, {"001Boat", std::string("b")}};
  const auto values = ContactConverter::multiValuePropertyFromDictionary(map);
  ASSERT_TRUE(values);
  EXPECT_EQ(values->propertyType(), ab::kABMultiStringPropertyType);
  EXPECT_EQ(values->entries(), (std::vector<ab::MultiValue::Entry>{
                                   {std::string("a"), "<Home>"}, {std::string("b"), "Boat"}, {std::string("c"), ""}}));

  const auto dates = ContactConverter::multiValuePropertyFromDictionary({{"000", Date(5)}});
  ASSERT_TRUE(dates);
  // The property type follows the kind of the values: strings give a multi-string and dates give a
  // multi-date-time. An empty map gives no multi-value at all.
  EXPECT_EQ(dates->propertyType(), ab::kABMultiDateTimePropertyType);
  EXPECT_FALSE(ContactConverter::multiValuePropertyFromDictionary({}));
}

TEST(CreatePersonFromDictionary, GivesNoRecordWhenTheStoreRefusesAValue) {
  // Each dictionary holds one value the store refuses: an integer last name, a plain string or a
  // map where the other shape is needed, dates in the phone multi-value, empty photo data, or
  // photo data of the wrong type. A refusal drops the whole record, even the accepted first name
  // "John".
  const PersonDictionary refused[] = {
      {{ab::kABPersonFirstNameProperty, std::string("John")}, {ab::kABPersonLastNameProperty, std::int64_t{1}}},
      {{ab::kABPersonPhoneProperty, std::string("123")}},
      {{ab::kABPersonFirstNameProperty, MultiValueMap{{"000", std::string("John")}}}},
      // Dates do not fit the phone property.
      {{ab::kABPersonPhoneProperty, MultiValueMap{{"000", Date(1)}}}},
      {{kPersonPhotoKey, PhotoData{}}},
      {{kPersonPhotoKey, std::string("not data")}},
      {{ab::kABPersonNoteProperty, PhotoData{1}}},
  };
  for (const auto& dictionary : refused) EXPECT_FALSE(ContactConverter::createPersonFromDictionary(dictionary));

  // A key that names no property, and an empty multi-value map, are passed over.
  const auto person = ContactConverter::createPersonFromDictionary({{4242, std::string("x")},
                                                                    {ab::kABPersonURLProperty, MultiValueMap{}},
                                                                    {ab::kABPersonNoteProperty, std::string("n")}});
  ASSERT_TRUE(person);
  // The key 4242 and the empty URL map are skipped without a refusal, so only the note is set.
  EXPECT_EQ(person->values().size(), 1u);
  EXPECT_EQ(testing::textOf(*person, ab::kABPersonNoteProperty), "n");
}

TEST(DictionaryFromMultiValueProperty, ConvertsTheFirstThousandEntriesAndLogsTheRest) {
  ab::MultiValue phones(ab::kABMultiStringPropertyType);
  for (int i = 0; i < 1005; ++i) phones.addValueAndLabel(std::to_string(i), std::nullopt);

  platform::foundation::Log::Capture log;
  // The capture is made before the conversion so it collects the log line written for the dropped
  // entries.
  const auto map = ContactConverter::dictionaryFromMultiValueProperty(phones);
  ASSERT_TRUE(map);
  ASSERT_EQ(map->size(), 1000u);
  // Of 1005 entries, positions 000 to 999 are kept, so the last key is "999" and every kept key
  // has three digits. The log reports the 1005 − 1000 = 5 left out.
  EXPECT_EQ(map->rbegin()->first, "999");
  EXPECT_EQ(std::get<std::string>(map->rbegin()->second), "999");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines().front().find("left out 5"), std::string::npos) << log.lines().front();

  // Exactly a thousand fit without a word.
  ab::MultiValue full(ab::kABMultiStringPropertyType);
  for (int i = 0; i < 1000; ++i) full.addValueAndLabel(std::to_string(i), std::nullopt);
  platform::foundation::Log::Capture quiet;
  // At exactly one thousand entries nothing is dropped, so nothing is logged.
  EXPECT_EQ(ContactConverter::dictionaryFromMultiValueProperty(full)->size(), 1000u);
  EXPECT_TRUE(quiet.lines().empty());
}

}  // namespace
}  // namespace mendaro
