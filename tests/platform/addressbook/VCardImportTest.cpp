/*
 * Feeds vCard text to createPeopleWithVCardRepresentation and checks the records it yields:
 * fixture cards of versions 2.1, 3.0 and 4.0 from several writers, texts with several cards or
 * none, and variations of line syntax. It also covers TYPE parameters and grouped labels turned
 * into stored labels, dates, embedded photos, messaging accounts and social profiles. Most tests
 * read through only, which expects exactly one person, and inspect properties with the helpers
 * text, texts, maps and dates. propertiesOf lets a test require that nothing else was stored.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "AddressBookTestSupport.h"
#include "DeviceSettings.h"
#include "platform/addressbook/PersonCard.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/CalendarDay.h"

namespace platform::addressbook {
namespace {

using namespace platform::addressbook::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::SizeIs;

// Collects only the keys of the stored values, so a test can compare the exact set and catch a
// card line stored under an unexpected property.
std::set<PropertyID> propertiesOf(const Person& person) {
  std::set<PropertyID> properties;
  for (const auto& [property, value] : person.values()) properties.insert(property);
  return properties;
}

// The one person a text gives.
std::shared_ptr<Person> only(std::string_view text) {
  // EXPECT rather than ASSERT records a wrong count together with the text but lets the test go
  // on. With no people an empty Person is returned, so callers can still dereference; with
  // several, the first is used.
  auto people = createPeopleWithVCardRepresentation(text);
  EXPECT_THAT(people, SizeIs(1)) << text;
  return people.empty() ? Person::create() : people.front();
}

class VCardImport : public ::testing::Test {
 protected:
  DeviceTimeZone zone_;
};

// --- Cards as writers write them ---

TEST_F(VCardImport, ReadsAThreeZeroCardAfterRfc2426) {
  const auto person = only(fixture("rfc2426.vcf"));
  EXPECT_EQ(text(*person, kABPersonFirstNameProperty), "Frances");
  EXPECT_EQ(text(*person, kABPersonLastNameProperty), "Harlow");
  EXPECT_EQ(text(*person, kABPersonMiddleNameProperty), "Anne");
  EXPECT_EQ(text(*person, kABPersonPrefixProperty), "Dr.");
  EXPECT_EQ(text(*person, kABPersonSuffixProperty), "PhD");
  EXPECT_EQ(text(*person, kABPersonNicknameProperty), "Fran");
  EXPECT_EQ(text(*person, kABPersonOrganizationProperty), "Tallow & Wick Candle Co.");
  EXPECT_EQ(text(*person, kABPersonDepartmentProperty), "Research, Dept. 4");
  EXPECT_EQ(text(*person, kABPersonJobTitleProperty), "Chief Chandler");
  // ElementsAre checks order as well as content, so the entries must come back in exactly this
  // order.
  EXPECT_THAT(texts(*person, kABPersonPhoneProperty),
              ElementsAre(Pair("+1-617-555-0100", "<Work>"), Pair("+1 617 555 0101", "<Home>"),
                          Pair("+1-617-555-0102", "<WorkFAX>"), Pair("+1-617-555-0103", "<Main>"),
                          Pair("+1-617-555-0199", "<Other>")));
  EXPECT_THAT(texts(*person, kABPersonEmailProperty),
              ElementsAre(Pair("fran@tallow.example", "<Other>"), Pair("fran.h@home.example", "<Home>")));
  // The box and the extended address become lines of the street; the folded country
  // loses its folding space.
  EXPECT_THAT(maps(*person, kABPersonAddressProperty),
              ElementsAre(Pair(Dictionary{{"Street", "1 Wax Lane\nSuite 300\nPO Box 12"},
                                          {"City", "Boston"},
                                          {"State", "MA"},
                                          {"ZIP", "02108"},
                                          {"Country", "USA"}},
                               "<Work>")));
  EXPECT_THAT(texts(*person, kABPersonURLProperty), ElementsAre(Pair("http://www.tallow.example/~fran", "<Other>")));
  EXPECT_EQ(date(*person, kABPersonBirthdayProperty), day("1967-03-21"));
  EXPECT_EQ(text(*person, kABPersonNoteProperty),
            "Prefers calls before noon.\nAllergic to beeswax; uses soy wax only.");
  // ROLE, LABEL, CATEGORIES, UID and REV have no place in the record.
  EXPECT_EQ(propertiesOf(*person),
            (std::set<PropertyID>{kABPersonFirstNameProperty, kABPersonLastNameProperty, kABPersonMiddleNameProperty,
                                  kABPersonPrefixProperty, kABPersonSuffixProperty, kABPersonNicknameProperty,
                                  kABPersonOrganizationProperty, kABPersonDepartmentProperty, kABPersonJobTitleProperty,
                                  kABPersonPhoneProperty, kABPersonEmailProperty, kABPersonAddressProperty,
                                  kABPersonURLProperty, kABPersonBirthdayProperty, kABPersonNoteProperty}));
  // The record keeps no image data for this card.
  EXPECT_FALSE(person->hasImageData());
}

TEST_F(VCardImport, ReadsAFourZeroCardAfterRfc6350WithADataURIPhoto) {
  const auto person = only(fixture("rfc6350.vcf"));
  EXPECT_EQ(text(*person, kABPersonFirstNameProperty), "Amélie");
  EXPECT_EQ(text(*person, kABPersonLastNameProperty), "Tremblay");
  EXPECT_EQ(person->copyValue(kABPersonKindProperty), PropertyValue(kABPersonKindPerson));
  // A birthday without a year is skipped; the anniversary's time and zone are dropped.
  EXPECT_EQ(date(*person, kABPersonBirthdayProperty), std::nullopt);
  EXPECT_THAT(dates(*person, kABPersonDateProperty), ElementsAre(Pair(day("2010-06-19"), "<Anniversary>")));
  // The ";ext=12" stays inside the number text instead of being split off as a component.
  EXPECT_THAT(texts(*person, kABPersonPhoneProperty),
              ElementsAre(Pair("+1-418-555-0142", "<Mobile>"), Pair("+1-418-555-0199;ext=12", "<Work>")));
  EXPECT_THAT(texts(*person, kABPersonEmailProperty), ElementsAre(Pair("amelie@bureau.example", "<Work>")));
  EXPECT_THAT(maps(*person, kABPersonInstantMessageProperty),
              ElementsAre(Pair(Dictionary{{"service", "Jabber"}, {"username", "amelie@chat.example"}}, "<Other>")));
  EXPECT_THAT(maps(*person, kABPersonAddressProperty), ElementsAre(Pair(Dictionary{{"Street", "12 rue des Érables"},
                                                                                   {"City", "Québec"},
                                                                                   {"State", "QC"},
                                                                                   {"ZIP", "G1R 2B5"},
                                                                                   {"Country", "Canada"}},
                                                                        "<Home>")));
  EXPECT_THAT(texts(*person, kABPersonURLProperty), ElementsAre(Pair("https://amelie.example", "<Home>")));
  // The photo is the data URI's; the LOGO on the web is not fetched.
  EXPECT_EQ(person->copyImageData(), fixtureBytes("photo.png"));
}

TEST_F(VCardImport, ReadsAnOldPhonesTwoOneCardWithQuotedPrintableAndABase64Photo) {
  const auto person = only(fixture("phone21.vcf"));
  EXPECT_EQ(text(*person, kABPersonFirstNameProperty), "Jürgen");
  EXPECT_EQ(text(*person, kABPersonLastNameProperty), "Müller");
  // The empty mobile number the phone wrote is no entry.
  EXPECT_THAT(texts(*person, kABPersonPhoneProperty),
              ElementsAre(Pair("+49 170 5550123", "<Mobile>"), Pair("+49 30 5550456", "<Home>"),
                          Pair("+49 30 5550457", "<WorkFAX>")));
  EXPECT_THAT(texts(*person, kABPersonEmailProperty), ElementsAre(Pair("juergen@example.de", "<Other>")));
  // Soft line breaks join "Berl=" and "in" without a gap.
  EXPECT_THAT(
      maps(*person, kABPersonAddressProperty),
      ElementsAre(Pair(
          Dictionary{{"Street", "Große Straße 7"}, {"City", "Berlin"}, {"ZIP", "10115"}, {"Country", "Deutschland"}},
          "<Home>")));
  EXPECT_EQ(text(*person, kABPersonNoteProperty), "Zwei Zeilen:\nÜber den Bergen, € 5= fünf");
  // A leap-day birthday is kept as that day.
  EXPECT_EQ(date(*person, kABPersonBirthdayProperty), day("1972-02-29"));
  // The photo is expected to match the JPEG fixture byte for byte.
  EXPECT_EQ(person->copyImageData(), fixtureBytes("photo.jpg"));
}

TEST_F(VCardImport, ReadsAnAppleStyleExportWithGroupedLabels) {
  const auto person = only(fixture("apple30.vcf"));
  EXPECT_EQ(text(*person, kABPersonFirstNameProperty), "Jonathan");
  EXPECT_EQ(text(*person, kABPersonMiddleNameProperty), "Q.");
  EXPECT_EQ(text(*person, kABPersonFirstNamePhoneticProperty), "Jo-na-than");
  EXPECT_EQ(text(*person, kABPersonLastNamePhoneticProperty), "Ap-pel-seed");
  EXPECT_EQ(text(*person, kABPersonOrganizationProperty), "Orchard Supplies");
  EXPECT_EQ(text(*person, kABPersonDepartmentProperty), std::nullopt);
  EXPECT_THAT(texts(*person, kABPersonEmailProperty),
              ElementsAre(Pair("jon@orchard.example", "<Home>"), Pair("j.appleseed@supplies.example", "<Work>")));
  // Phone labels mix stock labels taken from TYPE values with a group's custom Boat.
  EXPECT_THAT(texts(*person, kABPersonPhoneProperty),
              ElementsAre(Pair("+1 (408) 555-0134", "<Mobile>"), Pair("+1 (408) 555-0135", "<iPhone>"),
                          Pair("+1 408 555 0136", "<HomeFAX>"), Pair("+1 408 555 0137", "Boat")));
  // The group's label wins over "pref", and the escaped colon is read.
  EXPECT_THAT(texts(*person, kABPersonURLProperty), ElementsAre(Pair("http://orchard.example/jon", "<HomePage>")));
  EXPECT_THAT(maps(*person, kABPersonAddressProperty),
              ElementsAre(Pair(Dictionary{{"Street", "1 Infinite Orchard\nBuilding 2"},
                                          {"City", "Cupertino"},
                                          {"State", "CA"},
                                          {"ZIP", "95014"},
                                          {"Country", "United States"},
                                          {"CountryCode", "us"}},
                               "<Home>")));
  EXPECT_THAT(dates(*person, kABPersonDateProperty), ElementsAre(Pair(day("2004-06-12"), "<Anniversary>")));
  // A label of the address book's that we have none for stays readable as a custom one.
  EXPECT_THAT(texts(*person, kABPersonRelatedNamesProperty), ElementsAre(Pair("Jane Appleseed", "Spouse")));
  EXPECT_THAT(maps(*person, kABPersonInstantMessageProperty),
              ElementsAre(Pair(Dictionary{{"service", "Skype"}, {"username", "jon.appleseed"}}, "<Home>")));
  EXPECT_THAT(
      maps(*person, kABPersonSocialProfileProperty),
      ElementsAre(
          Pair(Dictionary{{"service", "twitter"}, {"username", "jappleseed"}, {"url", "http://twitter.com/jappleseed"}},
               "<Other>")));
  EXPECT_EQ(date(*person, kABPersonBirthdayProperty), day("1976-04-01"));
  EXPECT_EQ(text(*person, kABPersonNoteProperty), "Picks up on Tuesdays, not Mondays.");
  EXPECT_EQ(person->copyImageData(), fixtureBytes("photo.jpg"));
}

TEST_F(VCardImport, ReadsAnAndroidStyleExport) {
  const auto person = only(fixture("android21.vcf"));
  EXPECT_EQ(text(*person, kABPersonFirstNameProperty), "Chidi");
  EXPECT_EQ(text(*person, kABPersonNicknameProperty), "Chi");
  EXPECT_THAT(texts(*person, kABPersonPhoneProperty),
              ElementsAre(Pair("+234 803 555 0101", "<Mobile>"), Pair("+234 1 555 0102", "<Work>"),
                          Pair("+234 803 555 0103", "Boat"), Pair("+234 1 555 0104", "<Main>")));
  EXPECT_THAT(texts(*person, kABPersonEmailProperty), ElementsAre(Pair("chidi@example.ng", "<Home>")));
  EXPECT_EQ(text(*person, kABPersonOrganizationProperty), "Lagos Ferries");
  EXPECT_EQ(text(*person, kABPersonDepartmentProperty), "Operations");
  EXPECT_THAT(maps(*person, kABPersonAddressProperty),
              ElementsAre(Pair(
                  Dictionary{{"Street", "12 Marina Rd"}, {"City", "Lagos"}, {"ZIP", "101001"}, {"Country", "Nigeria"}},
                  "<Work>")));
  // The note keeps its newline, and its semicolon stays plain text.
  EXPECT_EQ(text(*person, kABPersonNoteProperty), "Call after 6pm\nGate code 4;2");
  // The two messaging entries come back separately, each with its own service and <Other>.
  EXPECT_THAT(maps(*person, kABPersonInstantMessageProperty),
              ElementsAre(Pair(Dictionary{{"service", "Jabber"}, {"username", "chidi@chat.example"}}, "<Other>"),
                          Pair(Dictionary{{"service", "Skype"}, {"username", "chidi.okafor"}}, "<Other>")));
  EXPECT_EQ(person->copyImageData(), fixtureBytes("photo.jpg"));
}

TEST_F(VCardImport, ReadsAnOutlookStyleCardInWindows1252) {
  const auto person = only(fixture("outlook21.vcf"));
  // Name letters come back as UTF-8 even though the card's text is not UTF-8.
  EXPECT_EQ(text(*person, kABPersonFirstNameProperty), "Jörg");
  EXPECT_EQ(text(*person, kABPersonLastNameProperty), "Bäcker");
  // Raw 8-bit bytes as well as quoted-printable ones; € and the curly quotes are where
  // Windows-1252 differs from Latin-1.
  EXPECT_EQ(text(*person, kABPersonOrganizationProperty), "Bäckerei Süß");
  EXPECT_EQ(text(*person, kABPersonDepartmentProperty), "Vertrieb");
  EXPECT_EQ(text(*person, kABPersonJobTitleProperty), "Geschäftsführer € & “Brot”");
  EXPECT_THAT(texts(*person, kABPersonPhoneProperty),
              ElementsAre(Pair("+49 89 5550100", "<Work>"), Pair("+49 89 5550101", "<Home>"),
                          Pair("+49 151 5550102", "<Mobile>"), Pair("+49 89 5550103", "<WorkFAX>")));
  EXPECT_THAT(maps(*person, kABPersonAddressProperty),
              ElementsAre(Pair(Dictionary{{"Street", "Hauptstraße 5\nHinterhaus"},
                                          {"City", "München"},
                                          {"State", "Bayern"},
                                          {"ZIP", "80331"},
                                          {"Country", "Deutschland"}},
                               "<Work>")));
  EXPECT_THAT(texts(*person, kABPersonURLProperty), ElementsAre(Pair("http://www.baeckerei.example", "<Work>")));
  EXPECT_THAT(texts(*person, kABPersonEmailProperty), ElementsAre(Pair("joerg@baeckerei.example", "<Other>")));
}

// --- Texts with several cards, and texts without one ---

TEST_F(VCardImport, GivesOnePersonPerCardInOrder) {
  // Text before the first BEGIN is skipped, and cards may use CRLF or bare LF and names in any
  // case. Of the six BEGIN lines, the nested one and the card holding only VERSION yield no
  // person. That leaves four people, including the one without END.
  const std::string cards =
      "Scanned at the fair:\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:One;Ann\r\n"
      // A 2.1 agent's card inside a card is no person of the text.
      "AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Agent;Secret\r\nEND:VCARD\r\n"
      "TEL:1\r\nEND:VCARD\r\n"
      "\r\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Bob Two\nEND:VCARD\n"
      "begin:vcard\nversion:3.0\nn:Three;Cy;;;\nend:vcard\n"
      "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD\n"
      // A code that lost its END still holds a card.
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Four;Di;;;\r\nTEL:4\r\n";
  const auto people = createPeopleWithVCardRepresentation(cards);
  ASSERT_THAT(people, SizeIs(4));
  EXPECT_EQ(text(*people[0], kABPersonLastNameProperty), "One");
  // The TEL after the nested card still belongs to the outer card.
  EXPECT_THAT(texts(*people[0], kABPersonPhoneProperty), ElementsAre(Pair("1", "<Other>")));
  EXPECT_EQ(text(*people[1], kABPersonFirstNameProperty), "Bob Two");
  EXPECT_EQ(text(*people[2], kABPersonLastNameProperty), "Three");
  EXPECT_EQ(text(*people[3], kABPersonLastNameProperty), "Four");
  EXPECT_THAT(texts(*people[3], kABPersonPhoneProperty), ElementsAre(Pair("4", "<Other>")));
  // Imported people are not saved, so each keeps kABRecordInvalidID.
  for (const auto& person : people) EXPECT_EQ(person->recordID(), kABRecordInvalidID);
}

TEST_F(VCardImport, TextsWithoutACardGiveNoPeople) {
  // BEGIN:VCARD counts only at the start of a line, so the URL and the sentence give nothing. A
  // calendar, lines without BEGIN, a card with only VERSION, a lone BEGIN and the empty string
  // give no people either.
  for (const std::string_view text : {
           "",
           "MECARD:N:Doe,John;TEL:5550123;;",
           "http://example.com/BEGIN:VCARD",
           "Meet me at BEGIN:VCARD, end of the hall",
           "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n",
           "N:Doe;John\r\nTEL:5550123\r\nEND:VCARD\r\n",
           "BEGIN:VCARD\r\nVERSION:3.0\r\nEND:VCARD\r\n",
           "BEGIN:VCARD\r\n",
       }) {
    EXPECT_THAT(createPeopleWithVCardRepresentation(text), IsEmpty()) << text;
  }
}

// --- Line syntax ---

struct SyntaxCase {
  // Printed with a failing case to name it.
  std::string_view what;
  std::string card;
  PropertyID property;
  std::string expected;
};

TEST_F(VCardImport, ReadsLinesAsWritersVaryThem) {
  // A 3.0 fold drops exactly one space or tab, so the tab goes and its following space stays,
  // while a 2.1 fold keeps the leading space. \N is a newline like \n, and an unknown escape keeps
  // its backslash. The value starts at the first colon outside quotes. A quoted-printable soft
  // break keeps the next line's leading space but stops before END. An unknown charset still reads
  // bytes that are valid UTF-8, and ORG units after the first are joined with ", " into the
  // department.
  const SyntaxCase cases[] = {
      {"LF line ends", "BEGIN:VCARD\nVERSION:3.0\nN:Doe;John;;;\nEND:VCARD\n", kABPersonFirstNameProperty, "John"},
      {"CR line ends", "BEGIN:VCARD\rVERSION:3.0\rN:Doe;John;;;\rEND:VCARD\r", kABPersonFirstNameProperty, "John"},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John\r\nEND:VCARD\r\n",
       kABPersonLastNameProperty, "Doe"},
      {"names in any case", "begin:vcard\r\nversion:3.0\r\nTitle:Boss\r\nEnd:VCard\r\n", kABPersonJobTitleProperty,
       "Boss"},
      {"3.0 fold drops one space or tab", "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:abc\r\n def\r\n\t ghi\r\nEND:VCARD\r\n",
       kABPersonNoteProperty, "abcdef ghi"},
      {"2.1 fold keeps its whitespace", "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE:one\r\n two\r\nEND:VCARD\r\n",
       kABPersonNoteProperty, "one two"},
      {"escapes", "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:a\\,b\\;c\\\\d\\ne\\Nf\r\nEND:VCARD\r\n", kABPersonNoteProperty,
       "a,b;c\\d\ne\nf"},
      {"unknown escape kept", "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:C:\\temp\\x\r\nEND:VCARD\r\n", kABPersonNoteProperty,
       "C:\\temp\\x"},
      {"escaped semicolon inside a component", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe\\;Smith;John\r\nEND:VCARD\r\n",
       kABPersonLastNameProperty, "Doe;Smith"},
      {"quoted parameter holding a colon",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE;ALTID=\"a:b;c\";LANGUAGE=en:real value\r\nEND:VCARD\r\n",
       kABPersonNoteProperty, "real value"},
      {"ISO-8859-1 quoted-printable",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gro=DF;J=FCrg\r\nEND:VCARD\r\n",
       kABPersonLastNameProperty, "Groß"},
      {"a soft line break takes the next line as it is",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:Hello=\r\n World=\r\n!\r\nEND:VCARD\r\n",
       kABPersonNoteProperty, "Hello World!"},
      {"a soft line break does not swallow the END",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:dangling=\r\nEND:VCARD\r\n", kABPersonNoteProperty,
       "dangling"},
      {"bare QUOTED-PRINTABLE with lowercase hex",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;QUOTED-PRINTABLE;CHARSET=UTF-8:caf=c3=a9\r\nEND:VCARD\r\n",
       kABPersonNoteProperty, "café"},
      {"8-bit text that is not UTF-8 is taken for Windows-1252",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:M\xFCller;J\xF6rg\r\nEND:VCARD\r\n", kABPersonLastNameProperty, "Müller"},
      {"an unknown charset falls back",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=X-NONE:Gr\xC3\xBC\x62;A\r\nEND:VCARD\r\n", kABPersonLastNameProperty,
       "Grüb"},
      {"FN without N is the first name", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Prince\r\nEND:VCARD\r\n",
       kABPersonFirstNameProperty, "Prince"},
      {"the first of repeated single values",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nTITLE:First\r\nTITLE:Second\r\nEND:VCARD\r\n", kABPersonJobTitleProperty,
       "First"},
      {"notes are joined", "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:one\r\nNOTE:two\r\nEND:VCARD\r\n", kABPersonNoteProperty,
       "one\ntwo"},
      {"ORG units below the department", "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Acme;Labs;Optics;Lenses\r\nEND:VCARD\r\n",
       kABPersonDepartmentProperty, "Labs, Optics, Lenses"},
  };
  for (const auto& c : cases) {
    // Each case is a card of its own, read through only.
    const auto person = only(c.card);
    EXPECT_EQ(text(*person, c.property), c.expected) << c.what;
  }
}

TEST_F(VCardImport, AFormattedNameIsNoFirstNameWhenTheCardHasANameOrIsACompanys) {
  // N has a prefix, so the card counts as named and FN is not copied into the first name.
  const auto named = only("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;Dr.;\r\nFN:Dr. Who\r\nEND:VCARD\r\n");
  EXPECT_EQ(text(*named, kABPersonFirstNameProperty), std::nullopt);

  // An FN equal to ORG marks a company's card: the text stays the organization, and no first name
  // is set.
  const auto company = only("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Acme Inc.\r\nORG:Acme Inc.\r\nEND:VCARD\r\n");
  EXPECT_EQ(text(*company, kABPersonFirstNameProperty), std::nullopt);
  EXPECT_EQ(text(*company, kABPersonOrganizationProperty), "Acme Inc.");

  // FN differs from ORG here, so X-ABShowAs:COMPANY alone keeps FN out and sets the organization
  // kind.
  const auto shown =
      only("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Acme\r\nORG:Acme Holding\r\nX-ABShowAs:COMPANY\r\nEND:VCARD\r\n");
  EXPECT_EQ(text(*shown, kABPersonFirstNameProperty), std::nullopt);
  EXPECT_EQ(shown->copyValue(kABPersonKindProperty), PropertyValue(kABPersonKindOrganization));
}

// --- Labels ---

struct LabelCase {
  std::string lines;
  PropertyID property;
  std::string label;
};

TEST_F(VCardImport, TypesAndGroupLabelsBecomeStoredLabels) {
  // VOICE alone gives <Other>. On TEL, PREF or PREF=1 alone gives <Main> but gives way to WORK.
  // Repeated TYPE parameters combine like one list, FAX alone is <WorkFAX>, and IPHONE wins over
  // CELL. An X- type becomes a custom label without its prefix. A group's X-ABLabel overrides
  // TYPE, may come before the property and matches the group name in any case. A wrapped stock
  // label with no stock counterpart becomes a custom one, and a label in another group does not
  // apply. INTERNET and PREF leave an email at <Other>.
  const LabelCase cases[] = {
      {"TEL;TYPE=cell:1", kABPersonPhoneProperty, "<Mobile>"},
      {"TEL;CELL;VOICE:1", kABPersonPhoneProperty, "<Mobile>"},
      {"TEL;TYPE=\"voice,cell\":1", kABPersonPhoneProperty, "<Mobile>"},
      {"TEL;TYPE=iPhone;TYPE=cell:1", kABPersonPhoneProperty, "<iPhone>"},
      {"TEL;TYPE=home,fax:1", kABPersonPhoneProperty, "<HomeFAX>"},
      {"TEL;TYPE=work;TYPE=fax:1", kABPersonPhoneProperty, "<WorkFAX>"},
      {"TEL;FAX:1", kABPersonPhoneProperty, "<WorkFAX>"},
      {"TEL;PAGER:1", kABPersonPhoneProperty, "<Pager>"},
      {"TEL;TYPE=MAIN:1", kABPersonPhoneProperty, "<Main>"},
      {"TEL;PREF:1", kABPersonPhoneProperty, "<Main>"},
      {"TEL;PREF=1:1", kABPersonPhoneProperty, "<Main>"},
      {"TEL;TYPE=\"work,voice\";PREF=1:1", kABPersonPhoneProperty, "<Work>"},
      {"TEL;TYPE=other:1", kABPersonPhoneProperty, "<Other>"},
      {"TEL;VOICE:1", kABPersonPhoneProperty, "<Other>"},
      {"TEL:1", kABPersonPhoneProperty, "<Other>"},
      {"TEL;X-Boat:1", kABPersonPhoneProperty, "Boat"},
      {"EMAIL;TYPE=INTERNET,PREF:a@b", kABPersonEmailProperty, "<Other>"},
      {"EMAIL;WORK:a@b", kABPersonEmailProperty, "<Work>"},
      {"URL;TYPE=homepage:http://a", kABPersonURLProperty, "<HomePage>"},
      {"URL;TYPE=work:http://a", kABPersonURLProperty, "<Work>"},
      {"ADR;TYPE=dom,home:;;1 Road", kABPersonAddressProperty, "<Home>"},
      {"ADR:;;1 Road", kABPersonAddressProperty, "<Other>"},
      {"item1.TEL;TYPE=cell:1\r\nitem1.X-ABLabel:_$!<Other>!$_", kABPersonPhoneProperty, "<Other>"},
      {"item2.X-ABLabel:Yacht\r\nITEM2.TEL:1", kABPersonPhoneProperty, "Yacht"},
      {"item3.TEL:1\r\nitem3.X-ABLabel:_$!<Assistant>!$_", kABPersonPhoneProperty, "Assistant"},
      {"item4.EMAIL:a@b\r\nitem5.X-ABLabel:Elsewhere", kABPersonEmailProperty, "<Other>"},
  };
  for (const auto& c : cases) {
    // Each case's lines are wrapped in a minimal 3.0 card.
    const auto person = only("BEGIN:VCARD\r\nVERSION:3.0\r\n" + c.lines + "\r\nEND:VCARD\r\n");
    const auto value = person->copyValue(c.property);
    ASSERT_TRUE(value) << c.lines;
    const auto& entries = std::get<MultiValue>(*value);
    // Exactly one entry is expected; the label lines add none.
    ASSERT_EQ(entries.count(), 1u) << c.lines;
    EXPECT_EQ(entries.labelAtIndex(0), c.label) << c.lines;
  }
}

// --- Dates, photos and accounts ---

TEST_F(VCardImport, BirthdaysAreDaysAtMidnightOfTheDevicesTimeZone) {
  // Extended and basic dates, with or without VALUE=date, are read. A date-time keeps its written
  // date, even one late in the day in UTC. A date without a year or without a day, a text value
  // and an impossible day of the month give no birthday.
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {"BDAY:1985-04-15", "1985-04-15"},
      {"BDAY:19850415", "1985-04-15"},
      {"BDAY;VALUE=date:1985-04-15", "1985-04-15"},
      {"BDAY:1985-04-15T23:30:00Z", "1985-04-15"},
      {"BDAY:19850415T010000", "1985-04-15"},
      {"BDAY:--0415", std::nullopt},
      {"BDAY:1985-04", std::nullopt},
      {"BDAY;VALUE=text:circa 1800", std::nullopt},
      {"BDAY:1985-02-30", std::nullopt},
  };
  for (const auto& [line, expected] : cases) {
    const auto person = only("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jo\r\n" + std::string(line) + "\r\nEND:VCARD\r\n");
    const auto birthday = date(*person, kABPersonBirthdayProperty);
    if (expected) {
      EXPECT_EQ(birthday, day(*expected)) << line;
    } else {
      EXPECT_EQ(birthday, std::nullopt) << line;
    }
  }
  // Another device zone gives another moment for the same day.
  DeviceTimeZone auckland("Pacific/Auckland");
  const auto person = only("BEGIN:VCARD\r\nVERSION:3.0\r\nBDAY:1985-04-15\r\nEND:VCARD\r\n");
  EXPECT_EQ(date(*person, kABPersonBirthdayProperty),
            foundation::DateFormatter("yyyy-MM-dd", "Pacific/Auckland").dateFromString("1985-04-15"));
}

// A day without a time is that day wherever the device is, also where the zone skips
// its midnight: read, shown on the card and written back as the same day.
TEST(VCardDays, ReadShowAndWriteTheSameDayInEveryZone) {
  struct Case {
    const char* zone;
    foundation::CalendarDay day;
    const char* shown;
  };
  // Three days in each of four zones, each read in both written forms.
  std::vector<Case> cases;
  for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York", "America/Sao_Paulo"}) {
    cases.push_back({zone, {2026, 12, 24}, "December 24, 2026"});
    cases.push_back({zone, {2018, 11, 4}, "November 4, 2018"});
    cases.push_back({zone, {1970, 1, 1}, "January 1, 1970"});
  }
  // Days whose local midnight the zone skips.
  cases.push_back({"Asia/Beirut", {2018, 3, 25}, "March 25, 2018"});
  cases.push_back({"America/Havana", {2018, 3, 11}, "March 11, 2018"});
  cases.push_back({"Pacific/Apia", {2010, 9, 26}, "September 26, 2010"});

  for (const auto& c : cases) {
    // This test has no fixture: each case sets its own zone and the en_US locale through
    // DeviceSettings.
    korvix::testing::DeviceSettings device(c.zone, "en_US");
    // iso has hyphens, and basic is the same day with them removed, which is the other form a card
    // may use.
    const auto iso = c.day.toString();
    auto basic = iso;
    std::erase(basic, '-');
    for (const auto& written : {iso, basic}) {
      SCOPED_TRACE(std::string(c.zone) + " " + written);
      // The day appears both as BDAY and as an X-ABDATE, so both the birthday path and the
      // other-dates path are checked.
      const auto person = only("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Silva;Ana;;;\r\nBDAY:" + written +
                               "\r\nX-ABDATE;TYPE=pref:" + written + "\r\nEND:VCARD\r\n");
      const auto birthday = date(*person, kABPersonBirthdayProperty);
      ASSERT_TRUE(birthday);
      // CalendarDay::of turns the stored moment back into a day, which must be the written one.
      EXPECT_EQ(foundation::CalendarDay::of(*birthday), c.day);
      const auto others = dates(*person, kABPersonDateProperty);
      ASSERT_EQ(others.size(), 1U);
      EXPECT_EQ(foundation::CalendarDay::of(others[0].first), c.day);

      const auto card = PersonCard::fields(*person);
      // The shown card must hold a birthday field with exactly the text in c.shown.
      EXPECT_NE(std::find(card.begin(), card.end(), PersonCard::Field{"birthday", c.shown}), card.end());
      const auto again = createVCardRepresentation({person});
      // The export writes the hyphenated form, even when the card was read in basic form.
      EXPECT_NE(again.find("\r\nBDAY:" + iso + "\r\n"), std::string::npos) << again;
      // The search starts at X-ABDATE, so the BDAY line cannot satisfy this check.
      EXPECT_NE(again.find(":" + iso + "\r\n", again.find("X-ABDATE")), std::string::npos) << again;
    }
  }
}

TEST_F(VCardImport, PhotosComeEmbeddedAndOnlyEmbedded) {
  const auto png = fixtureBytes("photo.png");
  // A small PNG in base64; the cases below expect it to decode to the bytes of the photo.png
  // fixture.
  const std::string base64 =
      "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAKUlEQVR4nA3HMQEAAAzCMIQhDGEVUVlbviSxcZGY1NZV+pmdm+yDxSF4F/"
      "IXwWmvaVAAAAAASUVORK5CYII=";
  // Base64 with ENCODING=b or BASE64, or a data URI marked base64 in any case, is embedded. A web
  // URI is not fetched, a data URI without base64 is skipped, and invalid or empty base64 yields
  // no photo.
  const std::pair<std::string, bool> cases[] = {
      {"PHOTO;ENCODING=b;TYPE=PNG:" + base64, true},
      {"PHOTO;ENCODING=BASE64;PNG:" + base64, true},
      {"PHOTO;VALUE=uri:data:image/png;base64," + base64, true},
      {"PHOTO:DATA:image/png;BASE64," + base64, true},
      {"PHOTO;VALUE=uri:http://example.com/me.png", false},
      {"PHOTO;VALUE=uri:data:image/png,%89PNG", false},
      {"PHOTO;ENCODING=b;TYPE=PNG:not*base64", false},
      {"PHOTO;ENCODING=b;TYPE=PNG:", false},
  };
  for (const auto& [line, embedded] : cases) {
    // The TITLE after the photo line shows that a rejected photo does not stop the rest of the
    // card from being read.
    const auto person = only("BEGIN:VCARD\r\nVERSION:3.0\r\n" + line + "\r\nTITLE:Still read\r\nEND:VCARD\r\n");
    EXPECT_EQ(person->copyImageData(), embedded ? std::optional(png) : std::nullopt) << line;
    EXPECT_EQ(text(*person, kABPersonJobTitleProperty), "Still read") << line;
  }
  // The first picture of a card is its photo.
  const auto twice =
      only("BEGIN:VCARD\r\nVERSION:3.0\r\nPHOTO;VALUE=uri:http://example.com/a.png\r\nPHOTO;ENCODING=b:" + base64 +
           "\r\nPHOTO;ENCODING=b:AAAA\r\nEND:VCARD\r\n");
  EXPECT_EQ(twice->copyImageData(), png);
}

TEST_F(VCardImport, MessagingAccountsAndSocialProfiles) {
  // For accounts, X-SERVICE-TYPE names the service, a known scheme maps to a service name, sip is
  // kept as written, and im: or no scheme gives a username alone. The X- account lines map to
  // services by their names, and an empty one gives no entry. For profiles, TYPE names the service
  // and the value becomes the url. An empty value takes its username from x-user, an empty one
  // without x-user is dropped, and pref sets no label.
  const auto person = only(
      "BEGIN:VCARD\r\nVERSION:3.0\r\n"
      "IMPP;X-SERVICE-TYPE=GoogleTalk;TYPE=work:xmpp:jo@example.com\r\n"
      "IMPP:aim:jo123\r\n"
      "IMPP:sip:jo@voip.example\r\n"
      "IMPP:im:jo@anywhere\r\n"
      "IMPP:jo-without-scheme\r\n"
      "X-AIM;TYPE=HOME:jo.aim\r\n"
      "X-GTALK:jo@gmail.example\r\n"
      "X-ICQ:\r\n"
      "X-SOCIALPROFILE;TYPE=linkedin:https://www.linkedin.example/in/jo\r\n"
      "X-SOCIALPROFILE;type=pref;type=Flickr;x-user=\"jo;flicks\":\r\n"
      "X-SOCIALPROFILE;type=twitter:\r\n"
      "END:VCARD\r\n");
  // TYPE=work gives <Work>, and lines without a type get <Other>.
  EXPECT_THAT(maps(*person, kABPersonInstantMessageProperty),
              ElementsAre(Pair(Dictionary{{"service", "GoogleTalk"}, {"username", "jo@example.com"}}, "<Work>"),
                          Pair(Dictionary{{"service", "AIM"}, {"username", "jo123"}}, "<Other>"),
                          Pair(Dictionary{{"service", "sip"}, {"username", "jo@voip.example"}}, "<Other>"),
                          Pair(Dictionary{{"username", "jo@anywhere"}}, "<Other>"),
                          Pair(Dictionary{{"username", "jo-without-scheme"}}, "<Other>"),
                          Pair(Dictionary{{"service", "AIM"}, {"username", "jo.aim"}}, "<Home>"),
                          Pair(Dictionary{{"service", "GoogleTalk"}, {"username", "jo@gmail.example"}}, "<Other>")));
  EXPECT_THAT(
      maps(*person, kABPersonSocialProfileProperty),
      ElementsAre(Pair(Dictionary{{"service", "linkedin"}, {"url", "https://www.linkedin.example/in/jo"}}, "<Other>"),
                  Pair(Dictionary{{"service", "Flickr"}, {"username", "jo;flicks"}}, "<Other>")));
}

TEST_F(VCardImport, TheAddressBooksBookkeepingIsNotImported) {
  // The record ID line and the creation and modification date lines are skipped.
  const auto person = only(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jo;;;\r\nX-KORVIX-RECORD-ID:7\r\n"
      "X-KORVIX-CREATION-DATE:1700000000.5\r\nX-KORVIX-MODIFICATION-DATE:1700000001.5\r\nEND:VCARD\r\n");
  EXPECT_EQ(person->recordID(), kABRecordInvalidID);
  // Only the two name properties come from N; the date lines set no property.
  EXPECT_EQ(propertiesOf(*person), (std::set<PropertyID>{kABPersonFirstNameProperty, kABPersonLastNameProperty}));
}

}  // namespace
}  // namespace platform::addressbook
