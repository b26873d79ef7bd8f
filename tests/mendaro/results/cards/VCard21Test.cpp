/*
 * Tests the vCard 2.1 converter in both directions: writing a person dictionary to text or bytes,
 * and reading text back into dictionaries. The helpers wrap the converter calls and build the
 * expected card text around bare property lines. Multi-value keys are a three-digit position
 * followed by an optional label. The fixture pins the device time zone to UTC for each test, and a
 * few tests open a second zone for the rest of their scope, which the birthday checks expect to
 * take effect. A final test checks the case-insensitive list search used when names are compared.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DeviceSettings.h"
#include "JpegFixtures.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/text/Base64EncDec.h"
#include "mendaro/results/text/CaseInsensitiveIndexing.h"
#include "platform/addressbook/Properties.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::StringEncoding;
using platform::graphics::Image;
using platform::graphics::JpegCodec;
using Bytes = std::vector<std::uint8_t>;

// 1980-01-01 00:00:00 UTC.
constexpr double kNewYear1980Utc = 315532800;

using DeviceTimeZone = korvix::testing::DeviceSettings;

// Joins a position and a label into a multi-value key, so key("000", label) is "000" followed by
// the label; an unlabelled key is the bare position, like "002".
std::string key(std::string_view position, std::string_view label) { return std::string(position).append(label); }

// Builds an address dictionary from field and value pairs; emplace keeps the first value if a
// field is given twice.
ab::Dictionary address(std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  ab::Dictionary map;
  for (const auto& [field, value] : fields) map.emplace(field, value);
  return map;
}

// Returns the string form in UTF-8; the photo is included unless a test passes false.
std::string write(const PersonDictionary& dictionary, bool photo = true) {
  return ContactConverter::vCardStringFromDictionary(dictionary, StringEncoding::UTF8, photo);
}

// Returns one dictionary per card that yields any property, in the order the cards appear in the
// text.
std::vector<PersonDictionary> read(std::string_view text) { return ContactConverter::vCardToDictArray(text); }

// The one card that `body` makes between BEGIN and END lines; an empty map when it makes none.
PersonDictionary readCard(std::string_view body) {
  // The body gets no VERSION line, so these cases show the reader does not need one; EXPECT_LE
  // flags a body that splits into more than one card.
  const auto cards = read("BEGIN:VCARD\r\n" + std::string(body) + "END:VCARD\r\n");
  EXPECT_LE(cards.size(), 1u);
  return cards.empty() ? PersonDictionary{} : cards.front();
}

// Expected writer output: the fixed header, then the given lines, each of which must already end
// in CR LF, then the END line.
std::string card(std::string_view lines) {
  return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + std::string(lines) + "END:VCARD\r\n";
}

// Every property the writer knows, entries it leaves out, and properties it never writes.
PersonDictionary fullCard() {
  // The left-out entries are the address labelled "Summer house" and the unlabelled address "002".
  // The unlabelled phone "002", the custom phone label "Boat" and the work address with no country
  // test how labels and defaults are written.
  return {
      {ab::kABPersonFirstNameProperty, std::string("John")},
      {ab::kABPersonLastNameProperty, std::string("Doe")},
      {ab::kABPersonMiddleNameProperty, std::string("Quincy")},
      {ab::kABPersonPrefixProperty, std::string("Dr.")},
      {ab::kABPersonNicknameProperty, std::string("Johnny")},
      {ab::kABPersonFirstNamePhoneticProperty, std::string("Jon")},
      {ab::kABPersonLastNamePhoneticProperty, std::string("Dough")},
      {ab::kABPersonOrganizationProperty, std::string("Acme")},
      {ab::kABPersonDepartmentProperty, std::string("R&D")},
      {ab::kABPersonJobTitleProperty, std::string("Engineer")},
      {ab::kABPersonBirthdayProperty, Date(kNewYear1980Utc)},
      {ab::kABPersonNoteProperty, std::string("Met at the fair")},
      {ab::kABPersonKindProperty, ab::kABPersonKindPerson},
      {ab::kABPersonPhoneProperty, MultiValueMap{{key("000", ab::kABPersonPhoneMobileLabel), "+1 555 0100"},
                                                 {key("001", ab::kABPersonPhoneWorkFAXLabel), "+1 555 0101"},
                                                 {"002", "+1 555 0102"},
                                                 {"003Boat", "+1 555 0103"}}},
      {ab::kABPersonEmailProperty,
       MultiValueMap{{key("000", ab::kABWorkLabel), "john@acme.test"}, {"001", "jd@home.test"}}},
      {ab::kABPersonAddressProperty,
       MultiValueMap{{key("000", ab::kABHomeLabel), address({{ab::kABPersonAddressStreetKey, "1 Elm St"},
                                                             {ab::kABPersonAddressCityKey, "Springfield"},
                                                             {ab::kABPersonAddressStateKey, "IL"},
                                                             {ab::kABPersonAddressZIPKey, "62701"},
                                                             {ab::kABPersonAddressCountryKey, "USA"},
                                                             {ab::kABPersonAddressCountryCodeKey, "us"}})},
                     {"001Summer house", address({{ab::kABPersonAddressStreetKey, "Lake Rd"}})},
                     {"002", address({{ab::kABPersonAddressStreetKey, "Nowhere"}})},
                     {key("003", ab::kABWorkLabel), address({{ab::kABPersonAddressStreetKey, "2 Main St"},
                                                             {ab::kABPersonAddressCityKey, "Berlin"},
                                                             {ab::kABPersonAddressZIPKey, "10115"}})}}},
      {ab::kABPersonDateProperty, MultiValueMap{{key("000", ab::kABPersonAnniversaryLabel), Date(1e9)}}},
      {ab::kABPersonURLProperty,
       MultiValueMap{{key("000", ab::kABPersonHomePageLabel), "http://doe.test"}, {"001", "http://blog.doe.test"}}},
      {ab::kABPersonInstantMessageProperty,
       MultiValueMap{{key("000", ab::kABHomeLabel),
                      ab::Dictionary{{std::string(ab::kABPersonInstantMessageServiceKey), "Jabber"},
                                     {std::string(ab::kABPersonInstantMessageUsernameKey), "jd@jabber.test"}}},
                     {key("001", ab::kABWorkLabel),
                      ab::Dictionary{{std::string(ab::kABPersonInstantMessageServiceKey), "Skype"}}}}},
      {ab::kABPersonRelatedNamesProperty, MultiValueMap{{key("000", ab::kABOtherLabel), "Jane"}}},
      {ab::kABPersonSocialProfileProperty,
       MultiValueMap{
           {"000", ab::Dictionary{{std::string(ab::kABPersonSocialProfileServiceKey), "twitter"},
                                  {std::string(ab::kABPersonSocialProfileUsernameKey), "jdoe"},
                                  {std::string(ab::kABPersonSocialProfileURLKey), "http://twitter.com/jdoe"}}}}},
  };
}

// zone_ is built before each test body, so every test starts with the device in UTC whatever ran
// before it.
class VCard21Test : public ::testing::Test {
 protected:
  DeviceTimeZone zone_{"UTC"};
};

// --- Writing ---

TEST_F(VCard21Test, NameAndOrganisationLinesAreAlwaysWritten) {
  // Each case pairs an input dictionary with the lines expected between VERSION and END; name tags
  // the failure message.
  struct Case {
    std::string_view name;
    PersonDictionary dictionary;
    std::string_view lines;
  } const cases[] = {
      {"first and last name",
       {{ab::kABPersonFirstNameProperty, std::string("John")}, {ab::kABPersonLastNameProperty, std::string("Doe")}},
       "FN:Doe John;;;\r\nN:Doe;John;;;\r\nORG:;\r\n"},
      {"first name only",
       {{ab::kABPersonFirstNameProperty, std::string("John")}},
       "FN: John;;;\r\nN:;John;;;\r\nORG:;\r\n"},
      {"nothing", {}, "FN: ;;;\r\nN:;;;;\r\nORG:;\r\n"},
      {"department only",
       {{ab::kABPersonDepartmentProperty, std::string("Sales")}},
       "FN: ;;;\r\nN:;;;;\r\nORG:;Sales\r\n"},
  };
  // In "first name only", FN puts the last name, a space, then the first name, so an empty last
  // name leaves "FN: John;;;". N is last;first followed by three empty parts, and ORG is
  // organisation;department. All three lines appear even when both names and the organisation are
  // missing.
  for (const auto& c : cases) EXPECT_EQ(write(c.dictionary), card(c.lines)) << c.name;
}

// ADR lines hold two empty parts, then street, state, city, ZIP and country, with state before
// city. Each written address is followed by an X-ABADR line of the same type that carries its
// country code. An instant-message entry with no username still gets an IMPP line ending in
// "xmpp:".
TEST_F(VCard21Test, WritesEveryKnownPropertyInItsOrder) {
  // Middle name, prefix, kind, other dates and related names have no line; the address
  // with a custom label and the one without a label are left out; a missing country
  // and country code get the defaults.
  EXPECT_EQ(write(fullCard()), card("FN:Doe John;;;\r\n"
                                    "N:Doe;John;;;\r\n"
                                    "NICKNAME:Johnny\r\n"
                                    "X-PHONETIC-FIRST-NAME:Jon\r\n"
                                    "X-PHONETIC-LAST-NAME:Dough\r\n"
                                    "ORG:Acme;R&D\r\n"
                                    "TITLE:Engineer\r\n"
                                    "BDAY:19800101\r\n"
                                    "NOTE:Met at the fair\r\n"
                                    "TEL;TYPE=cell:+1 555 0100\r\n"
                                    "TEL;TYPE=work,fax:+1 555 0101\r\n"
                                    "TEL:+1 555 0102\r\n"
                                    "TEL;TYPE=Boat:+1 555 0103\r\n"
                                    "EMAIL;TYPE=WORK:john@acme.test\r\n"
                                    "EMAIL:jd@home.test\r\n"
                                    "ADR;TYPE=HOME:;;1 Elm St;IL;Springfield;62701;USA\r\n"
                                    "X-ABADR;TYPE=HOME:us\r\n"
                                    "ADR;TYPE=WORK:;;2 Main St;;Berlin;10115;United States\r\n"
                                    "X-ABADR;TYPE=WORK:us\r\n"
                                    "URL;TYPE=WEB:http://doe.test\r\n"
                                    "URL:http://blog.doe.test\r\n"
                                    "IMPP;X-SERVICE-TYPE=Jabber;type=pref:xmpp:jd@jabber.test\r\n"
                                    "IMPP;X-SERVICE-TYPE=Skype;type=pref:xmpp:\r\n"
                                    "X-SOCIALPROFILE;type=twitter;x-user=jdoe:http://twitter.com/jdoe\r\n"));
}

// Addresses labelled other, work and home page, one per label; only the first two come out. The
// empty work address is still written, with both defaults. The other address keeps its code "de",
// yet its country still falls back to "United States".
TEST_F(VCard21Test, EachAddressLabelHasItsOwnType) {
  const PersonDictionary dictionary{
      {ab::kABPersonAddressProperty,
       MultiValueMap{{key("000", ab::kABOtherLabel), address({{ab::kABPersonAddressCountryCodeKey, "de"}})},
                     {key("001", ab::kABWorkLabel), address({})},
                     {key("002", ab::kABPersonHomePageLabel), address({{ab::kABPersonAddressStreetKey, "x"}})}}}};
  EXPECT_EQ(write(dictionary), card("FN: ;;;\r\nN:;;;;\r\nORG:;\r\n"
                                    "ADR;TYPE=OTHER:;;;;;;United States\r\nX-ABADR;TYPE=OTHER:de\r\n"
                                    "ADR;TYPE=WORK:;;;;;;United States\r\nX-ABADR;TYPE=WORK:us\r\n"));
}

TEST_F(VCard21Test, BirthdayIsTheDateInTheDevicesTimeZone) {
  // One hour before 1980 in UTC, which is 23:00 on 31 December 1979 in UTC and 08:00 on 1 January
  // 1980 in Tokyo.
  const PersonDictionary dictionary{{ab::kABPersonBirthdayProperty, Date(kNewYear1980Utc - 3600)}};
  EXPECT_NE(write(dictionary).find("\r\nBDAY:19791231\r\n"), std::string::npos);
  // tokyo lives to the end of the test, and the second write is expected to use it rather than the
  // fixture's UTC.
  const DeviceTimeZone tokyo("Asia/Tokyo");
  EXPECT_NE(write(dictionary).find("\r\nBDAY:19800101\r\n"), std::string::npos);
}

// Each stored label's line, and the label that line gives when read back.
TEST_F(VCard21Test, LabelsOfPhonesEmailsAndWebAddressesRoundTrip) {
  // label is what is stored, line is the one TEL, EMAIL or URL line expected, and labelRead is the
  // label that line gives when read back.
  struct Case {
    ab::PropertyID property;
    std::string_view label;
    std::string_view line;
    std::string_view labelRead;
  } const cases[] = {
      {ab::kABPersonPhoneProperty, ab::kABPersonPhoneMainLabel, "TEL;TYPE=pref:555", ab::kABPersonPhoneMainLabel},
      {ab::kABPersonPhoneProperty, ab::kABPersonPhoneMobileLabel, "TEL;TYPE=cell:555", ab::kABPersonPhoneMobileLabel},
      {ab::kABPersonPhoneProperty, ab::kABPersonPhoneIPhoneLabel, "TEL;TYPE=iPhone:555", ab::kABPersonPhoneIPhoneLabel},
      {ab::kABPersonPhoneProperty, ab::kABPersonPhoneHomeFAXLabel, "TEL;TYPE=home,fax:555",
       ab::kABPersonPhoneHomeFAXLabel},
      {ab::kABPersonPhoneProperty, ab::kABPersonPhoneWorkFAXLabel, "TEL;TYPE=work,fax:555",
       ab::kABPersonPhoneWorkFAXLabel},
      {ab::kABPersonPhoneProperty, ab::kABHomeLabel, "TEL;TYPE=home:555", ab::kABHomeLabel},
      {ab::kABPersonPhoneProperty, ab::kABWorkLabel, "TEL;TYPE=work:555", ab::kABWorkLabel},
      {ab::kABPersonPhoneProperty, ab::kABOtherLabel, "TEL;TYPE=other:555", ab::kABOtherLabel},
      {ab::kABPersonPhoneProperty, "Boat", "TEL;TYPE=Boat:555", "Boat"},
      // A predefined label without a line of its own goes out as it is stored.
      {ab::kABPersonPhoneProperty, ab::kABPersonPhonePagerLabel, "TEL;TYPE=<Pager>:555", ab::kABPersonPhonePagerLabel},
      {ab::kABPersonPhoneProperty, "", "TEL:555", ab::kABOtherLabel},
      {ab::kABPersonEmailProperty, ab::kABHomeLabel, "EMAIL;TYPE=HOME:a@b.test", ab::kABHomeLabel},
      {ab::kABPersonEmailProperty, ab::kABWorkLabel, "EMAIL;TYPE=WORK:a@b.test", ab::kABWorkLabel},
      {ab::kABPersonEmailProperty, ab::kABOtherLabel, "EMAIL;TYPE=OTHER:a@b.test", ab::kABOtherLabel},
      {ab::kABPersonEmailProperty, "Club", "EMAIL;TYPE=Club:a@b.test", "Club"},
      {ab::kABPersonEmailProperty, "", "EMAIL:a@b.test", ab::kABHomeLabel},
      {ab::kABPersonURLProperty, ab::kABPersonHomePageLabel, "URL;TYPE=WEB:http://a.test", ab::kABPersonHomePageLabel},
      {ab::kABPersonURLProperty, ab::kABHomeLabel, "URL;TYPE=HOME:http://a.test", ab::kABHomeLabel},
      {ab::kABPersonURLProperty, ab::kABWorkLabel, "URL;TYPE=WORK:http://a.test", ab::kABWorkLabel},
      {ab::kABPersonURLProperty, ab::kABOtherLabel, "URL;TYPE=OTHER:http://a.test", ab::kABOtherLabel},
      {ab::kABPersonURLProperty, "Blog", "URL;TYPE=Blog:http://a.test", "Blog"},
      {ab::kABPersonURLProperty, "", "URL:http://a.test", ab::kABPersonHomePageLabel},
  };
  for (const auto& c : cases) {
    // Failures are tagged with the line, so a failing case can be found among the many that share
    // a property.
    SCOPED_TRACE(c.line);
    const std::string value(c.line.substr(c.line.find(':') + 1));
    // An empty label makes the key just "000", the unlabelled form.
    const std::string text = write({{c.property, MultiValueMap{{key("000", c.label), value}}}});
    EXPECT_EQ(text, card("FN: ;;;\r\nN:;;;;\r\nORG:;\r\n" + std::string(c.line) + "\r\n"));
    const auto cards = read(text);
    ASSERT_EQ(cards.size(), 1u);
    // An empty label reads back as other for phones, home for e-mails and home page for web
    // addresses. Every other label comes back as it was written.
    EXPECT_EQ(cards[0], (PersonDictionary{{c.property, MultiValueMap{{key("000", c.labelRead), value}}}}));
  }
}

// --- The photo ---

// 32×16 stored, red left and blue right, shown turned a quarter clockwise.
Bytes sidewaysJpeg() {
  // 32 pixels wide and 16 high with three samples each; the samples are appended row by row, three
  // bytes per pixel.
  korvix::testing::Raster raster{32, 16, 3, {}};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The left 16 columns are mostly red and the right 16 mostly blue, so a turn can be seen
      // from which colour ends up where.
      const Bytes colour = x < 16 ? Bytes{200, 40, 40} : Bytes{40, 60, 200};
      raster.samples.insert(raster.samples.end(), colour.begin(), colour.end());
    }
  }
  // The quarter turn lives only in the Exif orientation added as an extra segment, so the stored
  // pixels stay 32×16.
  return korvix::testing::withSegment(korvix::testing::compress(raster), 0xE1,
                                      korvix::testing::exifPayload({.orientation = 6}));
}

// The Base64 lines that follow the PHOTO line, up to the first line that is not indented.
std::vector<std::string> photoLines(const std::string& text) {
  // The header starts with CR LF, so it matches only a PHOTO line that begins a line.
  const std::string header = "\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n";
  std::vector<std::string> lines;
  const auto at = text.find(header);
  if (at == std::string::npos) return lines;
  // Walks the text one CR LF-terminated line at a time, starting right after the header.
  for (std::size_t start = at + header.size(); start < text.size();) {
    const auto end = text.find("\r\n", start);
    const std::string line = text.substr(start, end - start);
    // Stops at the first empty or unindented line, which is the END line or, in the 54-byte case,
    // the empty line before it.
    if (line.empty() || line[0] != ' ') break;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// The written photo must be a fresh JPEG with the turn applied to its pixels, so readers that
// ignore orientation still show it upright.
TEST_F(VCard21Test, PhotoIsWrittenAsAnUprightJpegInIndentedBase64Lines) {
  const Bytes original = sidewaysJpeg();
  const PersonDictionary dictionary{{ab::kABPersonFirstNameProperty, std::string("John")},
                                    {kPersonPhotoKey, PhotoData(original)}};
  const std::string text = write(dictionary);
  const auto lines = photoLines(text);
  ASSERT_FALSE(lines.empty()) << text;
  std::string base64;
  for (const auto& line : lines) {
    // One indent space plus at most 72 Base64 characters per line.
    EXPECT_LE(line.size(), 73u);
    // The indent is exactly one space, so the Base64 text starts at the second character.
    EXPECT_NE(line[1], ' ');
    base64 += line;
  }
  const auto jpeg = Base64EncDec::dataWithBase64String(base64);
  ASSERT_TRUE(jpeg.has_value());
  // The bytes differ from the input, which shows the writer re-encoded the picture instead of
  // copying it.
  EXPECT_NE(*jpeg, original);
  const auto shown = JpegCodec::decode(*jpeg);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->orientation(), platform::graphics::Orientation::Up);
  EXPECT_EQ(shown->width(), 16);
  // Turning a 32×16 picture by a quarter swaps the sides, giving 16 wide and 32 high.
  EXPECT_EQ(shown->height(), 32);
  // Turned clockwise, the stored left (red) half is on top.
  EXPECT_NEAR(shown->pixel(8, 8)[0], 200, 6);
  EXPECT_NEAR(shown->pixel(8, 24)[2], 200, 6);

  // The photo goes after the web addresses and before the instant-message lines.
  PersonDictionary withIm = dictionary;
  // Even an empty instant-message entry gets an IMPP line, so that line can mark where the photo
  // must end.
  withIm[ab::kABPersonInstantMessageProperty] = MultiValueMap{{"000", ab::Dictionary{}}};
  withIm[ab::kABPersonURLProperty] = MultiValueMap{{"000", "http://a.test"}};
  const std::string ordered = write(withIm);
  // A missing URL line would give npos, which is greater than any position, so this check would
  // also fail.
  EXPECT_LT(ordered.find("URL:"), ordered.find("PHOTO;"));
  EXPECT_LT(ordered.find("PHOTO;"), ordered.find("IMPP;"));

  // Read back, the photo is the JPEG that was written, not the original bytes.
  const auto cards = read(text);
  ASSERT_EQ(cards.size(), 1u);
  // The reader decodes the Base64 and stores the raw JPEG bytes under the photo key.
  EXPECT_EQ(cards[0].at(kPersonPhotoKey), PersonDictionaryValue(*jpeg));
}

TEST_F(VCard21Test, PhotoFlagAndPhotosThatAreNoPicture) {
  const PersonDictionary withPhoto{{kPersonPhotoKey, PhotoData(sidewaysJpeg())}};
  EXPECT_NE(write(withPhoto, true).find("PHOTO;"), std::string::npos);
  // With the flag off, the PHOTO line is the only thing that changes; the output is just the three
  // lines that are always written.
  EXPECT_EQ(write(withPhoto, false), card("FN: ;;;\r\nN:;;;;\r\nORG:;\r\n"));

  // The data form always carries the photo, whatever its flag says.
  for (const bool flag : {true, false}) {
    // The byte form is expected to match the string form with the photo for both flag values.
    // ASCII is enough here because the card holds only ASCII text.
    const Bytes data = ContactConverter::vCardFromDictionary(withPhoto, StringEncoding::ASCII, flag);
    EXPECT_EQ(std::string(data.begin(), data.end()), write(withPhoto, true));
  }
  // The same holds when the flag argument is left out.
  const Bytes data = ContactConverter::vCardFromDictionary(withPhoto, StringEncoding::ASCII);
  EXPECT_EQ(std::string(data.begin(), data.end()), write(withPhoto, true));

  // Bytes that do not decode as a picture are left out rather than sent as a JPEG.
  const Bytes cmyk = korvix::testing::compress({16, 16, 4, Bytes(16 * 16 * 4, 0)});
  // Plain text, a four-byte fragment and the four-channel JPEG each leave the card with no PHOTO
  // line at all.
  for (const Bytes& notAPicture : {Bytes{'n', 'o', 'p', 'e'}, Bytes{0xFF, 0xD8, 0xFF, 0xE0}, cmyk}) {
    EXPECT_EQ(write({{kPersonPhotoKey, PhotoData(notAPicture)}}), card("FN: ;;;\r\nN:;;;;\r\nORG:;\r\n"));
  }
}

// 54 bytes encode to exactly 72 Base64 characters, which is one full line. With a multiple of 54,
// the block ends on a full line plus its own CR LF, and the writer's CR LF then leaves an empty
// line.
TEST_F(VCard21Test, JpegOfAMultipleOf54BytesLeavesAnEmptyLineAndStillReadsBack) {
  // Find a picture whose JPEG at quality 1 is a multiple of 54 bytes: its Base64 fills
  // the last line exactly. A PNG photo decodes to the very pixels, so the writer's JPEG
  // is the one made here.
  std::optional<Image> picture;
  Bytes jpeg;
  // Tries seeds from 1 to 4999 and stops at the first picture that fits; the ASSERT below fails if
  // none does.
  for (std::uint32_t seed = 1; seed < 5000 && !picture; ++seed) {
    Bytes rgba;
    std::uint32_t state = seed;
    for (int i = 0; i < 8 * 8; ++i) {
      // A simple pseudo-random step, so each seed gives the same picture every run.
      state = state * 1103515245u + 12345u;
      // Three shifted bytes of the state give the colour channels, and alpha is 255, so every
      // pixel is opaque.
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(state >> 16), static_cast<std::uint8_t>(state >> 8),
                               static_cast<std::uint8_t>(state >> 24), 255});
    }
    Image candidate(8, 8, std::move(rgba));
    // value() throws if encoding fails, which would end the search with an error instead of a
    // wrong size.
    jpeg = JpegCodec::encode(candidate, 1.0).value();
    // For example, 540 bytes give 720 Base64 characters, which is exactly ten full lines.
    if (jpeg.size() % 54 == 0) picture = std::move(candidate);
  }
  ASSERT_TRUE(picture.has_value());

  const PersonDictionary dictionary{
      {ab::kABPersonFirstNameProperty, std::string("John")},
      {kPersonPhotoKey, PhotoData(platform::graphics::PngCodec::encode(*picture).value())}};
  const std::string text = write(dictionary);
  // The text expected for the JPEG bytes, laid out in the writer's line form; it must end in CR LF
  // for the empty line to appear.
  const std::string encoded = Base64EncDec::stringEncodedWithBase64(jpeg, 72, 1);
  ASSERT_TRUE(encoded.ends_with("\r\n"));
  EXPECT_EQ(text,
            card("FN: John;;;\r\nN:;John;;;\r\nORG:;\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n" + encoded + "\r\n"));
  // Two CR LFs in a row before END show the empty line is really there.
  EXPECT_TRUE(text.ends_with("\r\n\r\nEND:VCARD\r\n"));

  // The empty line becomes the front of the END line's name, so END goes unrecognised;
  // the card still closes at the end of the text.
  const auto cards = read(text);
  ASSERT_EQ(cards.size(), 1u);
  // The photo read back is the quality-1 JPEG the writer made from the PNG.
  EXPECT_EQ(cards[0], (PersonDictionary{{ab::kABPersonFirstNameProperty, std::string("John")},
                                        {kPersonPhotoKey, PhotoData(jpeg)}}));
}

// --- Reading ---

TEST_F(VCard21Test, ReadsCardsInTextOrderAndLeavesOutEmptyOnes) {
  // The leading N line comes before any BEGIN and is skipped. The second card yields nothing,
  // because FN, the X- lines, CLASS and IMPP all go unread, so it is left out. BEGIN and END match
  // in lower case, and the last card, which has no END, closes at the end of the text.
  const auto cards = read(
      "N:Early;Bird\r\n"  // before the first card: skipped
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;John;;;\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Nobody\r\nX-BLOODTYPE:A\r\nX-CONSTELLATION:Leo\r\n"
      "X-HOBBY:chess\r\nCLASS:PUBLIC\r\nIMPP:xmpp:x@y.test\r\nEND:VCARD\r\n"
      "begin:vcard\r\nn:Roe;Jane\r\ntel;cell:123\r\nend:vcard\r\n"
      "BEGIN:VCARD\r\nNOTE:no end line\r\n");
  // Three cards come back, not four, because the card that yields nothing is dropped.
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0], (PersonDictionary{{ab::kABPersonLastNameProperty, std::string("Doe")},
                                        {ab::kABPersonFirstNameProperty, std::string("John")}}));
  EXPECT_EQ(cards[1],
            (PersonDictionary{
                {ab::kABPersonLastNameProperty, std::string("Roe")},
                {ab::kABPersonFirstNameProperty, std::string("Jane")},
                {ab::kABPersonPhoneProperty, MultiValueMap{{key("000", ab::kABPersonPhoneMobileLabel), "123"}}},
            }));
  EXPECT_EQ(cards[2], (PersonDictionary{{ab::kABPersonNoteProperty, std::string("no end line")}}));

  // Without a BEGIN line no card is opened, so properties alone give nothing.
  EXPECT_TRUE(read("N:Doe;John\r\nNOTE:no card here\r\n").empty());
  EXPECT_TRUE(read("").empty());
}

TEST_F(VCard21Test, CutsLinesIntoNamesAndValues) {
  // Each case gives the body lines for readCard and the single dictionary expected from them.
  struct Case {
    std::string_view name;
    std::string_view lines;
    PersonDictionary expected;
  } const cases[] = {
      {"folded with a space and a tab",
       "NOTE:first\r\n second\r\n\tthird\r\n",
       {{ab::kABPersonNoteProperty, std::string("first second third")}}},
      {"blanks before the value", "NOTE: \tpadded\r\n", {{ab::kABPersonNoteProperty, std::string("padded")}}},
      {"a line starting with a blank continues the one before",
       "TITLE:Boss\r\n NOTE:x\r\n",
       {{ab::kABPersonJobTitleProperty, std::string("Boss NOTE:x")}}},
      {"a colon in the value",
       "URL;TYPE=WORK:http://x.test:8080/a\r\n",
       {{ab::kABPersonURLProperty, MultiValueMap{{key("000", ab::kABWorkLabel), "http://x.test:8080/a"}}}}},
      {"a line without a colon joins the next line's name",
       "X-JUNK\r\nNOTE:lost\r\nTITLE:kept\r\n",
       {{ab::kABPersonJobTitleProperty, std::string("kept")}}},
      {"an empty value is passed over",
       "NOTE:\r\nTITLE:kept\r\n",
       {{ab::kABPersonJobTitleProperty, std::string("kept")}}},
      {"a line starting with a colon is passed over",
       ":orphan\r\nTITLE:kept\r\n",
       {{ab::kABPersonJobTitleProperty, std::string("kept")}}},
      {"names ignore case",
       "n:Doe;John\r\nNote:hi\r\n",
       {{ab::kABPersonLastNameProperty, std::string("Doe")},
        {ab::kABPersonFirstNameProperty, std::string("John")},
        {ab::kABPersonNoteProperty, std::string("hi")}}},
      {"single-valued texts keep their semicolons",
       "NICKNAME:a;b\r\nX-PHONETIC-FIRST-NAME:Jon\r\n"
       "X-PHONETIC-LAST-NAME:Dough\r\nTITLE:Boss\r\n",
       {{ab::kABPersonNicknameProperty, std::string("a;b")},
        {ab::kABPersonFirstNamePhoneticProperty, std::string("Jon")},
        {ab::kABPersonLastNamePhoneticProperty, std::string("Dough")},
        {ab::kABPersonJobTitleProperty, std::string("Boss")}}},
      // Empty parts are missing values, not empty texts.
      {"empty name and organisation parts",
       "N:;John;;;\r\nORG:;Sales\r\n",
       {{ab::kABPersonFirstNameProperty, std::string("John")},
        {ab::kABPersonDepartmentProperty, std::string("Sales")}}},
      {"an empty organisation line", "ORG:;\r\n", {}},
      {"the photo, Base64 over folded lines",
       "PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n Zm9v\r\n YmFy\r\n",
       {{kPersonPhotoKey, PhotoData{'f', 'o', 'o', 'b', 'a', 'r'}}}},
      {"a photo that is not ASCII", "PHOTO;ENCODING=BASE64:Zm9v\xC3\xA9\r\n", {}},
  };
  // name tells which folding or splitting rule failed.
  for (const auto& c : cases) EXPECT_EQ(readCard(c.lines), c.expected) << c.name;

  // A last line without its CR LF is dropped.
  EXPECT_EQ(read("BEGIN:VCARD\r\nNOTE:kept\r\nTITLE:cut off"),
            (std::vector<PersonDictionary>{{{ab::kABPersonNoteProperty, std::string("kept")}}}));
}

TEST_F(VCard21Test, ReadsLabelsFromOtherWritersParameters) {
  // name holds the part of the line before the colon; the test adds ":x" and a CR LF.
  struct Case {
    std::string_view name;  // the line's name, before the colon
    ab::PropertyID property;
    std::string_view label;
  } const cases[] = {
      {"TEL;TYPE=WORK,FAX", ab::kABPersonPhoneProperty, ab::kABPersonPhoneWorkFAXLabel},
      {"TEL;HOME;FAX", ab::kABPersonPhoneProperty, ab::kABPersonPhoneHomeFAXLabel},
      {"TEL;CELL", ab::kABPersonPhoneProperty, ab::kABPersonPhoneMobileLabel},
      {"TEL;type=CELL;type=VOICE;type=pref", ab::kABPersonPhoneProperty, ab::kABPersonPhoneMobileLabel},
      {"TEL;type=HOME;type=VOICE", ab::kABPersonPhoneProperty, ab::kABHomeLabel},
      {"TEL;TYPE=IPHONE", ab::kABPersonPhoneProperty, ab::kABPersonPhoneIPhoneLabel},
      {"TEL;VOICE", ab::kABPersonPhoneProperty, ab::kABPersonPhoneMainLabel},
      {"TEL;PREF", ab::kABPersonPhoneProperty, ab::kABPersonPhoneMainLabel},
      {"TEL", ab::kABPersonPhoneProperty, ab::kABOtherLabel},
      {"TEL;X-CAR", ab::kABPersonPhoneProperty, ab::kABOtherLabel},
      {"TEL;FAX", ab::kABPersonPhoneProperty, ab::kABOtherLabel},
      // TEL;TYPE=label is a custom label whatever the label says, unless it is one of ours.
      {"TEL;TYPE=FAX", ab::kABPersonPhoneProperty, "FAX"},
      {"TEL;TYPE=Car;X=1", ab::kABPersonPhoneProperty, ab::kABOtherLabel},
      {"TEL;TYPE=", ab::kABPersonPhoneProperty, ab::kABOtherLabel},
      {"EMAIL;TYPE=INTERNET,WORK", ab::kABPersonEmailProperty, ab::kABWorkLabel},
      {"EMAIL;INTERNET", ab::kABPersonEmailProperty, ab::kABHomeLabel},
      {"EMAIL;TYPE=INTERNET", ab::kABPersonEmailProperty, "INTERNET"},
      {"email;type=other", ab::kABPersonEmailProperty, ab::kABOtherLabel},
      {"URL;HOME", ab::kABPersonURLProperty, ab::kABHomeLabel},
      {"URL;X-BLOG", ab::kABPersonURLProperty, ab::kABPersonHomePageLabel},
  };
  // Each case reads a single entry, so its key is always position "000".
  for (const auto& c : cases) {
    EXPECT_EQ(readCard(std::string(c.name) + ":x\r\n"),
              (PersonDictionary{{c.property, MultiValueMap{{key("000", c.label), "x"}}}}))
        << c.name;
  }

  // Positions count the entries already read.
  EXPECT_EQ(
      readCard("TEL;CELL:1\r\nTEL;CELL:2\r\nTEL;WORK:3\r\n"),
      (PersonDictionary{{ab::kABPersonPhoneProperty, MultiValueMap{{key("000", ab::kABPersonPhoneMobileLabel), "1"},
                                                                   {key("001", ab::kABPersonPhoneMobileLabel), "2"},
                                                                   {key("002", ab::kABWorkLabel), "3"}}}}));
}

TEST_F(VCard21Test, ReadsAddressesStateBeforeCityAndTheirCountryCodes) {
  // The parts are street, state, city, ZIP and country, with state before city; the X-ABADR line
  // of the same type adds the code "us".
  EXPECT_EQ(readCard("ADR;TYPE=WORK:;;1 Main St;CA;Springfield;123;USA\r\nX-ABADR;TYPE=WORK:us\r\n"),
            (PersonDictionary{{ab::kABPersonAddressProperty,
                               MultiValueMap{{key("000", ab::kABWorkLabel),
                                              address({{ab::kABPersonAddressStreetKey, "1 Main St"},
                                                       {ab::kABPersonAddressStateKey, "CA"},
                                                       {ab::kABPersonAddressCityKey, "Springfield"},
                                                       {ab::kABPersonAddressZIPKey, "123"},
                                                       {ab::kABPersonAddressCountryKey, "USA"},
                                                       {ab::kABPersonAddressCountryCodeKey, "us"}})}}}}));

  // A country code goes to the first address of its kind, a later one replacing it. ADR
  // may stand behind a group name, and an address without a type is other.
  EXPECT_EQ(
      readCard("ADR;TYPE=HOME:;;A\r\nitem1.ADR;type=work:;;B\r\nADR:;;C;;;;\r\nADR;HOME:;;D\r\n"
               "X-ABADR;TYPE=HOME:de\r\nX-ABADR:fr\r\nX-ABADR;TYPE=WORK:it\r\nX-ABADR;TYPE=HOME:at\r\n"),
      (PersonDictionary{
          {ab::kABPersonAddressProperty,
           MultiValueMap{{key("000", ab::kABHomeLabel),
                          address({{ab::kABPersonAddressStreetKey, "A"}, {ab::kABPersonAddressCountryCodeKey, "at"}})},
                         {key("001", ab::kABWorkLabel),
                          address({{ab::kABPersonAddressStreetKey, "B"}, {ab::kABPersonAddressCountryCodeKey, "it"}})},
                         {key("002", ab::kABOtherLabel),
                          address({{ab::kABPersonAddressStreetKey, "C"}, {ab::kABPersonAddressCountryCodeKey, "fr"}})},
                         {key("003", ab::kABHomeLabel), address({{ab::kABPersonAddressStreetKey, "D"}})}}}}));

  // An X-ABADR line makes the address map even when no address takes its code.
  EXPECT_EQ(readCard("X-ABADR;TYPE=HOME:de\r\n"), (PersonDictionary{{ab::kABPersonAddressProperty, MultiValueMap{}}}));
}

// Only eight digits that make a real date are read. "19801301" fails on month 13, the seven- and
// nine-digit forms fail on length, and "1980O101" fails because it holds a letter.
TEST_F(VCard21Test, ReadsEightCharacterBirthdaysInTheDevicesTimeZone) {
  EXPECT_EQ(readCard("BDAY:19800101\r\n"), (PersonDictionary{{ab::kABPersonBirthdayProperty, Date(kNewYear1980Utc)}}));
  for (const std::string_view ignored : {"1980-01-01", "19801301", "1980010", "198001011", "1980O101"}) {
    EXPECT_EQ(readCard("BDAY:" + std::string(ignored) + "\r\n"), PersonDictionary{}) << ignored;
  }

  // Midnight in Tokyo is nine hours before midnight in UTC.
  const DeviceTimeZone tokyo("Asia/Tokyo");
  // 1980-01-01 at midnight in Tokyo is 15:00 on 31 December 1979 in UTC.
  const PersonDictionary inTokyo{{ab::kABPersonBirthdayProperty, Date(kNewYear1980Utc - 9 * 3600)}};
  EXPECT_EQ(readCard("BDAY:19800101\r\n"), inTokyo);
  // Writing that instant in Tokyo gives the same day back, so the date survives a round trip in
  // one zone.
  EXPECT_NE(write(inTokyo).find("\r\nBDAY:19800101\r\n"), std::string::npos);
}

// --- Both ways ---

TEST_F(VCard21Test, OwnTextReadsBackAsTheDictionaryLessWhatItDoesNotCarry) {
  // fullCard holds every kind of entry, so this round trip covers each property the writer knows.
  const auto cards = read(write(fullCard()));
  ASSERT_EQ(cards.size(), 1u);
  const PersonDictionary expected{
      {ab::kABPersonFirstNameProperty, std::string("John")},
      {ab::kABPersonLastNameProperty, std::string("Doe")},
      {ab::kABPersonNicknameProperty, std::string("Johnny")},
      {ab::kABPersonFirstNamePhoneticProperty, std::string("Jon")},
      {ab::kABPersonLastNamePhoneticProperty, std::string("Dough")},
      {ab::kABPersonOrganizationProperty, std::string("Acme")},
      {ab::kABPersonDepartmentProperty, std::string("R&D")},
      {ab::kABPersonJobTitleProperty, std::string("Engineer")},
      {ab::kABPersonBirthdayProperty, Date(kNewYear1980Utc)},
      {ab::kABPersonNoteProperty, std::string("Met at the fair")},
      // Unlabelled entries come back labelled: phones other, e-mails home, web addresses home page.
      {ab::kABPersonPhoneProperty, MultiValueMap{{key("000", ab::kABPersonPhoneMobileLabel), "+1 555 0100"},
                                                 {key("001", ab::kABPersonPhoneWorkFAXLabel), "+1 555 0101"},
                                                 {key("002", ab::kABOtherLabel), "+1 555 0102"},
                                                 {"003Boat", "+1 555 0103"}}},
      {ab::kABPersonEmailProperty,
       MultiValueMap{{key("000", ab::kABWorkLabel), "john@acme.test"}, {key("001", ab::kABHomeLabel), "jd@home.test"}}},
      // Addresses that were not written leave no gap; missing countries come back as the defaults.
      {ab::kABPersonAddressProperty,
       MultiValueMap{{key("000", ab::kABHomeLabel), address({{ab::kABPersonAddressStreetKey, "1 Elm St"},
                                                             {ab::kABPersonAddressCityKey, "Springfield"},
                                                             {ab::kABPersonAddressStateKey, "IL"},
                                                             {ab::kABPersonAddressZIPKey, "62701"},
                                                             {ab::kABPersonAddressCountryKey, "USA"},
                                                             {ab::kABPersonAddressCountryCodeKey, "us"}})},
                     {key("001", ab::kABWorkLabel), address({{ab::kABPersonAddressStreetKey, "2 Main St"},
                                                             {ab::kABPersonAddressCityKey, "Berlin"},
                                                             {ab::kABPersonAddressZIPKey, "10115"},
                                                             {ab::kABPersonAddressCountryKey, "United States"},
                                                             {ab::kABPersonAddressCountryCodeKey, "us"}})}}},
      {ab::kABPersonURLProperty, MultiValueMap{{key("000", ab::kABPersonHomePageLabel), "http://doe.test"},
                                               {key("001", ab::kABPersonHomePageLabel), "http://blog.doe.test"}}},
      // Middle name, prefix, kind, dates, related names, instant messaging and social
      // profiles do not come back.
  };
  // Positions are numbered again on reading, so the work address moves from "003" to "001".
  EXPECT_EQ(cards[0], expected);

  // What came back is settled: writing and reading it again changes nothing.
  EXPECT_EQ(read(write(cards[0])), cards);
}

TEST_F(VCard21Test, DataFormUsesTheEncodingAndFallsBackToLossy) {
  // ü fits in Latin-1 but not in ASCII, and the two CJK characters fit in neither.
  const PersonDictionary dictionary{{ab::kABPersonFirstNameProperty, std::string("J\u00fcrgen")},
                                    {ab::kABPersonNoteProperty, std::string("\u65e5\u672c")}};
  const std::string text = write(dictionary);
  const auto dataIn = [&](StringEncoding encoding) {
    const Bytes data = ContactConverter::vCardFromDictionary(dictionary, encoding);
    return std::string(data.begin(), data.end());
  };
  // UTF-8 bytes are the string form unchanged.
  EXPECT_EQ(dataIn(StringEncoding::UTF8), text);
  // ASCII puts one '?' for each character it cannot hold: one for ü and two for the CJK note.
  EXPECT_EQ(dataIn(StringEncoding::ASCII), card("FN: J?rgen;;;\r\nN:;J?rgen;;;\r\nORG:;\r\nNOTE:??\r\n"));
  EXPECT_EQ(dataIn(StringEncoding::ISOLatin1), card("FN: J\xFCrgen;;;\r\nN:;J\xFCrgen;;;\r\nORG:;\r\nNOTE:??\r\n"));
}

// --- The list search the reader compares names with ---

TEST(CaseInsensitiveIndexingTest, FindsTheFirstElementEqualButForCase) {
  using CaseInsensitiveIndexing::indexOfCaseInsensitiveString;
  // The list holds two spellings of "work", a word with ß, and an empty entry, to test which match
  // comes first and how far case folding goes.
  const std::vector<std::string> list{"TEL", "type", "Work", "work", "Stra\u00dfe", ""};
  EXPECT_EQ(indexOfCaseInsensitiveString(list, "tel"), 0u);
  EXPECT_EQ(indexOfCaseInsensitiveString(list, "TYPE"), 1u);
  // Both "Work" and "work" match, and the lower index, 2, is returned.
  EXPECT_EQ(indexOfCaseInsensitiveString(list, "WORK"), 2u);
  // ß folds to "ss", so "STRASSE" matches "Straße" even though the lengths differ.
  EXPECT_EQ(indexOfCaseInsensitiveString(list, "STRASSE"), 4u);
  // An empty string matches only the empty entry.
  EXPECT_EQ(indexOfCaseInsensitiveString(list, ""), 5u);
  // A prefix is not a match; the whole string must be equal apart from case.
  EXPECT_EQ(indexOfCaseInsensitiveString(list, "WOR"), std::nullopt);
  // A trailing space is not trimmed, so "TEL " does not match "TEL".
  EXPECT_EQ(indexOfCaseInsensitiveString(list, "TEL "), std::nullopt);
  // An empty list always gives nullopt.
  EXPECT_EQ(indexOfCaseInsensitiveString({}, "TEL"), std::nullopt);
}

}  // namespace
}  // namespace mendaro
