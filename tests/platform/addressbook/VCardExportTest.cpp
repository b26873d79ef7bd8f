/*
 * Checks the vCard writer createVCardRepresentation in two ways: by reading its output back with
 * createPeopleWithVCardRepresentation and comparing records, and by matching exact text for
 * escaping, the N and FN lines, TYPE parameters versus grouped labels, photo encoding, folding at
 * 75 octets and bytes that are not UTF-8. physicalLines, unfolded and isUtf8 take the output apart
 * so that single lines can be checked. fullPerson builds one record that fills the properties the
 * writer maps, using text that needs escaping or folding. Each test runs while the fixture's
 * DeviceTimeZone member is alive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "AddressBookTestSupport.h"
#include "Finishing.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCard.h"

namespace platform::addressbook {
namespace {

using namespace platform::addressbook::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::SizeIs;

// Splits on CRLF and drops the terminators. Text after the last CRLF is not returned, so "A\r\nB"
// gives only "A", and empty input gives no lines.
std::vector<std::string> physicalLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    if (end == std::string_view::npos) break;
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Removes each CRLF plus one following space, which is the fold the writer inserts, so
// "NOTE:ab\r\n cd" becomes "NOTE:abcd". The search resumes at the erase point, because what moved
// there may begin another fold. Only the one space goes, so the value's own spaces survive.
std::string unfolded(std::string text) {
  for (auto at = text.find("\r\n "); at != std::string::npos; at = text.find("\r\n ", at)) text.erase(at, 3);
  return text;
}

// ICU's fromUTF8 replaces each ill-formed sequence with U+FFFD, so converting back gives the same
// bytes only for well-formed UTF-8. A line cut inside a multi-octet character fails this check.
bool isUtf8(const std::string& text) {
  std::string back;
  icu::UnicodeString::fromUTF8(text).toUTF8String(back);
  return back == text;
}

// Everything the record model holds that a card carries, with the characters that need
// escaping, non-ASCII text, custom labels and entries in no particular order.
std::shared_ptr<Person> fullPerson() {
  auto person = Person::create();
  // Each text carries something the writer must handle: ';', ',' and '\' to escape, embedded
  // newlines and non-ASCII letters. The note adds a four-octet emoji and a tail long enough to
  // fold more than once.
  const std::pair<PropertyID, std::string> texts[] = {
      {kABPersonFirstNameProperty, "Zoë"},
      {kABPersonLastNameProperty, "O'Brien; of Cork"},
      {kABPersonMiddleNameProperty, "Ana, María"},
      {kABPersonPrefixProperty, "Dr."},
      {kABPersonSuffixProperty, "III"},
      {kABPersonNicknameProperty, "Zo\\e"},
      {kABPersonFirstNamePhoneticProperty, "ゾーイ"},
      {kABPersonMiddleNamePhoneticProperty, "アナ"},
      {kABPersonLastNamePhoneticProperty, "オブライエン"},
      {kABPersonOrganizationProperty, "Smith, Jones & Partners; Ltd."},
      {kABPersonDepartmentProperty, "R&D\nLab 2"},
      {kABPersonJobTitleProperty, "Lead — Optics"},
      {kABPersonNoteProperty,
       "First line; second, third\\fourth\n\nAfter a blank line: 😀 and a long tail that "
       "certainly needs folding more than once, folding more than once, more than once."},
  };
  // Only these text calls are checked for a std::nullopt result; the setValue calls below are not
  // checked.
  for (const auto& [property, value] : texts) EXPECT_EQ(person->setValue(property, value), std::nullopt);
  person->setValue(kABPersonBirthdayProperty, day("1980-12-31"));
  person->setValue(kABPersonKindProperty, kABPersonKindPerson);
  // Stock labels sit in angle brackets. The last label is custom and holds a comma, a semicolon
  // and quotes, which must come back as label text.
  person->setValue(kABPersonEmailProperty,
                   multiValue<std::string>(kABMultiStringPropertyType, {{"home@zoe.example", "<Home>"},
                                                                        {"work@zoe.example", "<Work>"},
                                                                        {"other@zoe.example", "<Other>"},
                                                                        {"old@uni.example", "Uni, old; \"quoted\""}}));
  // Stock phone labels, a custom one and <HomePage>, so that both the TYPE path and the
  // grouped-label path are written and read back.
  person->setValue(kABPersonPhoneProperty,
                   multiValue<std::string>(kABMultiStringPropertyType, {{"+41 79 000 00 01", "<Mobile>"},
                                                                        {"+41 79 000 00 02", "<iPhone>"},
                                                                        {"+41 44 000 00 03", "<Main>"},
                                                                        {"+41 44 000 00 04", "<HomeFAX>"},
                                                                        {"+41 44 000 00 05", "<WorkFAX>"},
                                                                        {"+41 44 000 00 06", "<Pager>"},
                                                                        {"+41 44 000 00 07", "<Work>"},
                                                                        {"+41 44 000 00 08", "<Home>"},
                                                                        {"+41 44 000 00 09", "Boat"},
                                                                        {"+41 44 000 00 10", "<HomePage>"},
                                                                        {"+41 44 000 00 11", "<Other>"}}));
  // The first address fills every key, including CountryCode and a two-line street. The others set
  // one key each, so reading back must not add keys for empty components.
  person->setValue(
      kABPersonAddressProperty,
      multiValue<Dictionary>(kABMultiDictionaryPropertyType, {{{{"Street", "Bahnhofstrasse 1\nApt. 4"},
                                                                {"City", "Zürich"},
                                                                {"State", "ZH"},
                                                                {"ZIP", "8001"},
                                                                {"Country", "Schweiz"},
                                                                {"CountryCode", "ch"}},
                                                               "<Work>"},
                                                              {{{"Street", "PO Box 9; back door, left"}}, "<Home>"},
                                                              {{{"City", "Cork"}}, "Holidays"}}));
  // The first URL holds ',' and ';', which are escaped on write and restored on read.
  person->setValue(kABPersonURLProperty,
                   multiValue<std::string>(kABMultiStringPropertyType, {{"https://zoe.example/?q=1,2;3", "<HomePage>"},
                                                                        {"https://work.example/zoe", "<Work>"},
                                                                        {"https://blog.example", "Blog"}}));
  person->setValue(kABPersonInstantMessageProperty,
                   multiValue<Dictionary>(kABMultiDictionaryPropertyType,
                                          {{{{"service", "AIM"}, {"username", "zoe:aim"}}, "<Home>"},
                                           {{{"service", "Jabber"}, {"username", "zoe@chat.example"}}, "<Work>"},
                                           {{{"service", "Signal, Inc."}, {"username", "+41 79; 1"}}, "Night"},
                                           {{{"username", "bare"}}, "<Other>"}}));
  person->setValue(
      kABPersonSocialProfileProperty,
      multiValue<Dictionary>(
          kABMultiDictionaryPropertyType,
          {{{{"service", "twitter"}, {"username", "zoe"}, {"url", "https://twitter.example/zoe"}}, "<Other>"},
           {{{"service", "Mastodon"}, {"username", "zoe@social, \"example\""}}, "<Home>"}}));
  person->setValue(kABPersonRelatedNamesProperty,
                   multiValue<std::string>(kABMultiStringPropertyType, {{"Ann", "Sister"}, {"Bob", "<Other>"}}));
  person->setValue(kABPersonDateProperty,
                   multiValue<foundation::Date>(kABMultiDateTimePropertyType, {{day("2001-05-05"), "<Anniversary>"},
                                                                               {day("2010-01-01"), "First met"}}));
  person->setImageData(fixtureBytes("photo.jpg"));
  return person;
}

class VCardExport : public ::testing::Test {
 protected:
  DeviceTimeZone zone_;
};

// The null entry yields no card, so three people come back, and company and plain sit one index
// earlier in back than in people.
TEST_F(VCardExport, ImportingAnExportGivesBackEqualRecordsInOrder) {
  auto company = Person::create();
  company->setValue(kABPersonOrganizationProperty, std::string("Acme; Widgets"));
  company->setValue(kABPersonKindProperty, kABPersonKindOrganization);
  company->setValue(kABPersonPhoneProperty,
                    multiValue<std::string>(kABMultiStringPropertyType, {{"+1 555 0100", "<Main>"}}));
  company->setImageData(fixtureBytes("photo.png"));
  auto plain = Person::create();
  plain->setValue(kABPersonLastNameProperty, std::string("Doe"));

  const std::vector<std::shared_ptr<Person>> people{fullPerson(), nullptr, company, plain};
  const auto text = createVCardRepresentation(people);
  const auto back = createPeopleWithVCardRepresentation(text);
  ASSERT_THAT(back, SizeIs(3));
  EXPECT_EQ(*back[0], *people[0]) << text;
  EXPECT_EQ(*back[1], *company);
  EXPECT_EQ(*back[2], *plain);
}

// The empty nickname and the empty URL list come back absent, and an unlabeled email comes back as
// <Other>. The birthday drops its time of day, and the creation date is not carried.
TEST_F(VCardExport, WhatComesBackDifferentlyIsOnlyWhatTheCardsHaveNoWordFor) {
  auto person = Person::create();
  person->setValue(kABPersonFirstNameProperty, std::string("Jo"));
  person->setValue(kABPersonNicknameProperty, std::string());
  person->setValue(kABPersonURLProperty, MultiValue(kABMultiStringPropertyType));
  person->setValue(kABPersonEmailProperty,
                   multiValue<std::string>(kABMultiStringPropertyType, {{"jo@example.com", std::nullopt}}));
  // One hour after day(...); the read-back is expected to equal day(...) exactly.
  person->setValue(kABPersonBirthdayProperty, foundation::Date(day("1990-06-01").timeIntervalSince1970() + 3600));
  person->setValue(kABPersonCreationDateProperty, foundation::Date(1700000000));

  const auto back = createPeopleWithVCardRepresentation(createVCardRepresentation({person}));
  ASSERT_THAT(back, SizeIs(1));
  const auto& read = *back.front();
  EXPECT_EQ(text(read, kABPersonFirstNameProperty), "Jo");
  EXPECT_EQ(read.copyValue(kABPersonNicknameProperty), std::nullopt);
  EXPECT_EQ(read.copyValue(kABPersonURLProperty), std::nullopt);
  EXPECT_THAT(texts(read, kABPersonEmailProperty), ElementsAre(Pair("jo@example.com", "<Other>")));
  EXPECT_EQ(date(read, kABPersonBirthdayProperty), day("1990-06-01"));
  EXPECT_EQ(read.copyValue(kABPersonCreationDateProperty), std::nullopt);
}

// N gets five ';'-separated components with the name's own ';' escaped, and FN joins first and
// last name with a space under the same escaping. The note's CRLF becomes a single \n, the same as
// its bare LF. The nameless card still gets empty N and FN lines, and its email's TYPE list puts
// INTERNET before WORK.
TEST_F(VCardExport, EscapesValuesAndWritesNAndFNInEveryCard) {
  auto person = Person::create();
  person->setValue(kABPersonFirstNameProperty, std::string("John"));
  person->setValue(kABPersonLastNameProperty, std::string("Doe;Smith"));
  person->setValue(kABPersonOrganizationProperty, std::string("A;B, C"));
  person->setValue(kABPersonNoteProperty, std::string("a\\b,c;d\ne\r\nf"));
  auto nameless = Person::create();
  nameless->setValue(kABPersonEmailProperty,
                     multiValue<std::string>(kABMultiStringPropertyType, {{"x@example.com", "<Work>"}}));

  EXPECT_EQ(createVCardRepresentation({person, nameless}),
            "BEGIN:VCARD\r\n"
            "VERSION:3.0\r\n"
            "N:Doe\\;Smith;John;;;\r\n"
            "FN:John Doe\\;Smith\r\n"
            "ORG:A\\;B\\, C\r\n"
            "NOTE:a\\\\b\\,c\\;d\\ne\\nf\r\n"
            "END:VCARD\r\n"
            "BEGIN:VCARD\r\n"
            "VERSION:3.0\r\n"
            "N:;;;;\r\n"
            "FN:\r\n"
            "EMAIL;TYPE=INTERNET,WORK:x@example.com\r\n"
            "END:VCARD\r\n");
}

TEST_F(VCardExport, FoldsAt75OctetsAndNeverInsideACharacter) {
  // Shifting the text by one to four octets puts each octet of the wide characters on the
  // fold in turn.
  for (std::size_t shift = 0; shift < 5; ++shift) {
    const std::string note = std::string(shift, 'x') +
                             "ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 "
                             "ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀 ü€😀";
    auto person = Person::create();
    person->setValue(kABPersonNoteProperty, note);
    const auto text = createVCardRepresentation({person});
    // physicalLines drops anything after the last CRLF, so this check makes sure every octet
    // reaches the checks below.
    ASSERT_TRUE(text.ends_with("\r\n"));
    const auto lines = physicalLines(text);
    // Unfolding gives the note back whole, which shows that folding only inserted CRLF plus a
    // space.
    ASSERT_EQ(unfolded(text).find("NOTE:" + note + "\r\n") != std::string::npos, true) << shift;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 75u) << shift;
      EXPECT_TRUE(isUtf8(lines[i])) << shift << ": " << lines[i];
      // A raw LF inside a line would split it for readers that end lines on LF.
      EXPECT_EQ(lines[i].find('\n'), std::string::npos);
    }
  }
  // Plain text fills each line to the limit: 75 octets, then a space and 74.
  auto person = Person::create();
  // "NOTE:" takes 5 octets, so the first line holds 70 letters to reach 75. Each continuation
  // spends one octet on its space and holds 74 letters. The third line holds 200 - 70 - 74 = 56.
  person->setValue(kABPersonNoteProperty, std::string(200, 'a'));
  const auto lines = physicalLines(createVCardRepresentation({person}));
  const auto note = std::ranges::find_if(lines, [](const std::string& line) { return line.starts_with("NOTE:"); });
  ASSERT_NE(note, lines.end());
  EXPECT_EQ(note->size(), 75u);
  EXPECT_EQ(*(note + 1), " " + std::string(74, 'a'));
  EXPECT_EQ(*(note + 2), " " + std::string(200 - 70 - 74, 'a'));
}

TEST_F(VCardExport, WritesBytesThatAreNotUtf8AsReplacementCharactersAndStillFolds) {
  // A lead byte without its continuation, and runs of continuation bytes longer than a
  // line, in a value and in a parameter value.
  const std::string r = "\uFFFD";
  // bytes is what is stored, and text is what the import should return. In the first case 0xFF is
  // never valid and 0xC3 is followed by 'r' instead of a continuation byte, so each turns into one
  // U+FFFD.
  struct Case {
    std::string bytes;
    std::string text;
  } const cases[] = {
      {"J\xFF\xC3rg", "J" + r + r + "rg"},
      {"\xC3" + std::string(100, '\xA9'),
       [&] {
         // 0xC3 together with the first 0xA9 forms é. Each of the other 99 continuation bytes
         // stands alone and becomes one U+FFFD.
         std::string text = "\u00E9";
         for (int i = 0; i < 99; ++i) text += r;
         return text;
       }()},
      {std::string(200, '\x80'),
       [&] {
         // Lone continuation bytes are never valid, so all 200 become U+FFFD at three octets each:
         // 600 octets that have to be folded.
         std::string text;
         for (int i = 0; i < 200; ++i) text += r;
         return text;
       }()},
  };
  for (const auto& [bytes, replaced] : cases) {
    auto person = Person::create();
    person->setValue(kABPersonFirstNameProperty, bytes);
    // The same bytes go into both keys of a social profile as well as into the first name.
    person->setValue(kABPersonSocialProfileProperty,
                     multiValue<Dictionary>(kABMultiDictionaryPropertyType,
                                            {{{{"service", bytes}, {"username", bytes}}, "<Home>"}}));
    const auto exported =
        korvix::testing::finishedWithin(std::chrono::seconds(10), [&] { return createVCardRepresentation({person}); });
    // Every line, including those carrying the profile, stays within 75 octets and is well-formed
    // UTF-8.
    for (const auto& line : physicalLines(exported)) {
      EXPECT_LE(line.size(), 75u);
      EXPECT_TRUE(isUtf8(line)) << line;
    }
    const auto back = createPeopleWithVCardRepresentation(exported);
    ASSERT_THAT(back, SizeIs(1));
    // The import reads the replacement characters the writer put in, so the name and both profile
    // values equal the replaced text.
    EXPECT_EQ(text(*back[0], kABPersonFirstNameProperty), replaced);
    const auto profiles = maps(*back[0], kABPersonSocialProfileProperty);
    ASSERT_THAT(profiles, SizeIs(1));
    EXPECT_EQ(profiles[0].first.at("service"), replaced);
    EXPECT_EQ(profiles[0].first.at("username"), replaced);
  }
}

// Stock labels with a TYPE mapping become TYPE values: <Mobile> as CELL, <iPhone> as CELL,IPHONE
// and <HomeFAX> as HOME,FAX, while <Other> gets no TYPE. The custom Boat and the <HomePage> on a
// URL each go into a numbered group with an X-ABLabel line, with the stock label wrapped in _$!
// and !$_. Groups are numbered in writing order.
TEST_F(VCardExport, WritesLabelsAsTypesOrGroupLabelsAndPhotosWithTheirFormat) {
  auto person = Person::create();
  person->setValue(kABPersonPhoneProperty,
                   multiValue<std::string>(
                       kABMultiStringPropertyType,
                       {{"1", "<Mobile>"}, {"2", "<iPhone>"}, {"3", "<HomeFAX>"}, {"4", "Boat"}, {"5", "<Other>"}}));
  person->setValue(kABPersonURLProperty,
                   multiValue<std::string>(kABMultiStringPropertyType, {{"http://zoe.example", "<HomePage>"}}));
  person->setImageData(fixtureBytes("photo.png"));
  // Unfolded so that the long PHOTO line and the grouped pairs match whole.
  const auto text = unfolded(createVCardRepresentation({person}));
  EXPECT_THAT(text, HasSubstr("\r\nTEL;TYPE=CELL:1\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nTEL;TYPE=CELL,IPHONE:2\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nTEL;TYPE=HOME,FAX:3\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nitem1.TEL:4\r\nitem1.X-ABLabel:Boat\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nTEL:5\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nitem2.URL:http://zoe.example\r\nitem2.X-ABLabel:_$!<HomePage>!$_\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nPHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo"));

  person->setImageData(fixtureBytes("photo.jpg"));
  EXPECT_THAT(createVCardRepresentation({person}), HasSubstr("\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/"));
  // Bytes that are neither PNG nor JPEG get no TYPE. Five bytes encode to eight base64 characters
  // with one '=' of padding.
  person->setImageData({'B', 'M', 1, 2, 3});
  EXPECT_THAT(createVCardRepresentation({person}), HasSubstr("\r\nPHOTO;ENCODING=b:Qk0BAgM=\r\n"));
}

}  // namespace
}  // namespace platform::addressbook
