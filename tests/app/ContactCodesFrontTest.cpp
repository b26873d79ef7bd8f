// A contact shown on the contacts tab as each kind of code, scanned back from
// "qrcode.png" on the scan tab and added as a new contact, through the korvix command:
// each copy in the address book is the contact as it was typed, on its own birthday.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DeviceSettings.h"
#include "FileText.h"
#include "TemporaryDataFolder.h"
#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/CalendarDay.h"

namespace korvix::app {
namespace {

namespace ab = platform::addressbook;
using platform::foundation::CalendarDay;

// Every card's separators and escape in one word, as names in a MEMORY card are words.
const std::string kTyped = "C:\\temp\\new;a,b";
// The note adds a space after each separator and a line break, so folding and escaping are tested
// together.
const std::string kNote = "C:\\temp\\new; a, b\nline two";
// The address carries a backslash, semicolon, comma and colon, each special in some card format.
const std::string kEmail = "ann\\x;y,z:w@example.com";
const std::string kURL = "http://example.com/a;b,c";
// A street with a comma, a line break and a semicolon; the country is kept apart in its own key.
const std::string kStreet = "1 Main St, Apt 2\nBack door; left";
// Stored as the start of the day and compared back as a day, in every zone tested below.
constexpr CalendarDay kBirthday{2018, 11, 4};

std::shared_ptr<ab::Person> ann() {
  auto person = ab::Person::create();
  const auto set = [&person](ab::PropertyID property, ab::PropertyValue value) {
    // The test expects setValue to give back a false value for each property it sets. A failure
    // names the property.
    EXPECT_FALSE(person->setValue(property, std::move(value))) << property;
  };
  // Wraps a single value in a multi-value of the given type under the home label.
  const auto one = [](ab::PropertyType type, ab::Value value) {
    ab::MultiValue values(type);
    values.addValueAndLabel(std::move(value), std::string(ab::kABHomeLabel));
    return values;
  };
  set(ab::kABPersonFirstNameProperty, std::string("Ann"));
  set(ab::kABPersonLastNameProperty, kTyped);
  set(ab::kABPersonFirstNamePhoneticProperty, std::string("An"));
  set(ab::kABPersonLastNamePhoneticProperty, kTyped);
  set(ab::kABPersonNoteProperty, kNote);
  set(ab::kABPersonBirthdayProperty, kBirthday.start());
  set(ab::kABPersonEmailProperty, one(ab::kABMultiStringPropertyType, kEmail));
  set(ab::kABPersonURLProperty, one(ab::kABMultiStringPropertyType, kURL));
  set(ab::kABPersonAddressProperty,
      one(ab::kABMultiDictionaryPropertyType,
          ab::Dictionary{{std::string(ab::kABPersonAddressStreetKey), kStreet},
                         {std::string(ab::kABPersonAddressCountryKey), std::string("USA")}}));
  return person;
}

std::string textOf(const ab::Person& person, ab::PropertyID property) {
  const auto value = person.copyValue(property);
  // An absent property reads as "(none)", so it fails the comparison instead of crashing. A
  // non-string value would still throw bad_variant_access.
  return value ? std::get<std::string>(*value) : std::string("(none)");
}

// The first entry of a multi-valued property.
ab::Value firstOf(const ab::Person& person, ab::PropertyID property) {
  const auto value = person.copyValue(property);
  if (!value) return std::string("(none)");
  const auto& entries = std::get<ab::MultiValue>(*value).entries();
  // A missing property and an empty list both give "(none)".
  return entries.empty() ? ab::Value(std::string("(none)")) : entries.front().value;
}

// Opens the first contact on tab 2. For each of the three formats, it shows that code, scans
// qrcode.png from the album on tab 3 and adds the result as a new contact. The book then holds
// four people.
std::string road() {
  std::string script = "tab 2\ntap row 1\n";
  for (const char* format : {"MEMORY", "MECARD", "vCard"}) {
    script += "tap \"QR Code\"\ntap \"" + std::string(format) +
              "\"\nback\n"
              "tab 3\nbutton \"Add\"\nsheet \"Photo Album\"\nalbum \"HOME/qrcode.png\"\n"
              "tap \"Create New Contact\"\nback\ntab 2\n";
  }
  return script;
}

TEST(ContactCodesFrontTest, EachCodeOfAContactAddsItBackAsTypedOnItsBirthdayInEveryZone) {
  // Zones ahead of, at and behind UTC check that the birthday keeps its day wherever the process
  // runs.
  for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York", "America/Sao_Paulo"}) {
    SCOPED_TRACE(zone);
    const korvix::testing::DeviceSettings device(zone);
    // A separate scratch folder per zone keeps each run's address book apart; it is removed at the
    // end of the iteration.
    const auto scratch = korvix::testing::TemporaryDataFolder::makeUniqueFolder();
    const auto home = scratch / "home";
    std::filesystem::create_directories(home);
    // Seeds the book with the one typed contact.
    std::ofstream(home / "AddressBook.vcf", std::ios::binary) << ab::createVCardRepresentation({ann()});
    auto script = road();
    // Each HOME placeholder in the album path becomes this run's home folder.
    for (auto at = script.find("HOME"); at != std::string::npos; at = script.find("HOME", at)) {
      script.replace(at, 4, home.string());
    }
    std::ofstream(scratch / "road.gestures", std::ios::binary) << script;

    // The child process gets the zone through its TZ environment variable.
    const auto run = korvix::testing::ChildProcess::run(
        KORVIX_EXECUTABLE, {"--home", home.string(), "--script", (scratch / "road.gestures").string()}, scratch / "run",
        {{"TZ", zone}});
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    const auto book = korvix::testing::fileText(home / "AddressBook.vcf");
    const auto people = ab::createPeopleWithVCardRepresentation(book);
    // The original contact plus one copy per format; the copies array assumes the book keeps that
    // order.
    ASSERT_EQ(people.size(), 4U) << book;
    const char* copies[] = {"the contact", "MEMORY", "MECARD", "vCard"};
    for (std::size_t i = 0; i < people.size(); ++i) {
      SCOPED_TRACE(copies[i]);
      const auto& copy = *people[i];
      EXPECT_EQ(textOf(copy, ab::kABPersonFirstNameProperty), "Ann");
      EXPECT_EQ(textOf(copy, ab::kABPersonLastNameProperty), kTyped);
      EXPECT_EQ(textOf(copy, ab::kABPersonLastNamePhoneticProperty), kTyped);
      EXPECT_EQ(textOf(copy, ab::kABPersonNoteProperty), kNote);
      EXPECT_EQ(firstOf(copy, ab::kABPersonEmailProperty), ab::Value(kEmail));
      EXPECT_EQ(firstOf(copy, ab::kABPersonURLProperty), ab::Value(kURL));
      // If the address were missing, firstOf's "(none)" string would make std::get throw
      // bad_variant_access.
      const auto address = std::get<ab::Dictionary>(firstOf(copy, ab::kABPersonAddressProperty));
      // A MEMORY card holds the address as one free text and no birthday.
      if (copies[i] == std::string("MEMORY")) {
        // The MEMORY copy's street is the original street and the country joined by four spaces.
        EXPECT_EQ(address.at(std::string(ab::kABPersonAddressStreetKey)), kStreet + "    USA");
        EXPECT_FALSE(copy.copyValue(ab::kABPersonBirthdayProperty));
        // With no birthday to compare, the rest of the checks is skipped for MEMORY.
        continue;
      }
      EXPECT_EQ(address.at(std::string(ab::kABPersonAddressStreetKey)), kStreet);
      const auto birthday = copy.copyValue(ab::kABPersonBirthdayProperty);
      ASSERT_TRUE(birthday);
      // The stored birthday date is turned back into a calendar day and must be 4 November 2018.
      EXPECT_EQ(CalendarDay::of(std::get<platform::foundation::Date>(*birthday)), kBirthday);
    }
    std::filesystem::remove_all(scratch);
  }
}

}  // namespace
}  // namespace korvix::app
