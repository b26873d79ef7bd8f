/*
 * Checks how a business-card result turns an address-book person into display text, one line per
 * value or joined group, each ending in CR LF, and which action it offers. The fixture's display
 * helper wraps the person in a new result on every call, so each expectation reads the sort
 * ordering set just before it. Both orderings are checked because they swap the first and last
 * name and the two phonetic names. The last tests check the add-contact action the result offers
 * and run it against a bare view controller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ContactTestSupport.h"
#include "../ResultTestSupport.h"
#include "TemporaryDataFolder.h"
#include "mendaro/results/actions/AddContactAction.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/ui/ViewController.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::foundation::Date;
using testing::multiValue;
using SortOrdering = ab::AddressBook::SortOrdering;

// The sort ordering lives in the user defaults: each test gets a data folder of its own.
class BusinessCardDisplay : public ::testing::Test {
 protected:
  static std::string display(const std::shared_ptr<ab::Person>& person) {
    BusinessCardParsedResult result;
    result.setCurrentPerson(person);
    return result.stringForDisplay();
  }

  // Sets each pair in the order given and fails the test, naming the property, if setValue returns
  // true; the person is returned either way.
  static std::shared_ptr<ab::Person> personWith(
      std::initializer_list<std::pair<ab::PropertyID, ab::PropertyValue>> values) {
    auto person = ab::Person::create();
    for (const auto& [property, value] : values) EXPECT_FALSE(person->setValue(property, value)) << property;
    return person;
  }

  // A fixture member, so it exists for exactly one test and takes that test's setSortOrdering
  // writes.
  korvix::testing::TemporaryDataFolder folder_;
};

TEST_F(BusinessCardDisplay, ShowsOnlyTheLinesThatHaveValues) {
  struct Case {
    const char* what;
    std::shared_ptr<ab::Person> person;
    const char* byFirstName;
    const char* byLastName;
  };
  const auto phones = multiValue(ab::kABMultiStringPropertyType, {{"+1 555", "<Mobile>"}, {"556", std::nullopt}});
  // The name line joins the two names with one space in sort order, so a lone first name shows as
  // "John " or " John"; it is left out when no name property is set but kept for an empty one. The
  // organization line joins organization and department the same way. An address joins street,
  // state, city and ZIP with single spaces, and its country fields do not show: a city alone gives
  // "  Springfield ", and an empty dictionary gives three spaces.
  const Case cases[] = {
      {"a phone only", personWith({{ab::kABPersonPhoneProperty, phones}}), "+1 555\r\n556\r\n", "+1 555\r\n556\r\n"},
      {"a first name only", personWith({{ab::kABPersonFirstNameProperty, std::string("John")}}), "John \r\n",
       " John\r\n"},
      {"a last name only", personWith({{ab::kABPersonLastNameProperty, std::string("Doe")}}), " Doe\r\n", "Doe \r\n"},
      {"a department only", personWith({{ab::kABPersonDepartmentProperty, std::string("Sales")}}), " Sales\r\n",
       " Sales\r\n"},
      {"no name", personWith({{ab::kABPersonNicknameProperty, std::string("JD")}}), "JD\r\n", "JD\r\n"},
      {"an empty name", personWith({{ab::kABPersonFirstNameProperty, std::string()}}), " \r\n", " \r\n"},
      {"an address with a city only",
       personWith({{ab::kABPersonAddressProperty,
                    multiValue(ab::kABMultiDictionaryPropertyType,
                               {{ab::Dictionary{{"City", "Springfield"}, {"Country", "USA"}, {"CountryCode", "us"}},
                                 "<Home>"}})}}),
       "  Springfield \r\n", "  Springfield \r\n"},
      {"an empty address",
       personWith(
           {{ab::kABPersonAddressProperty, multiValue(ab::kABMultiDictionaryPropertyType, {{ab::Dictionary{}, {}}})}}),
       "   \r\n", "   \r\n"},
      {"nothing", ab::Person::create(), "", ""},
  };
  for (const auto& c : cases) {
    // Set before each display so that no case depends on the ordering left by the one before.
    ab::AddressBook::setSortOrdering(SortOrdering::ByFirstName);
    EXPECT_EQ(display(c.person), c.byFirstName) << c.what;
    ab::AddressBook::setSortOrdering(SortOrdering::ByLastName);
    EXPECT_EQ(display(c.person), c.byLastName) << c.what;
  }
}

TEST_F(BusinessCardDisplay, ShowsEveryLineInItsOrder) {
  const testing::DeviceTimeZone utc("UTC");
  // Properties go in nearly the reverse of their display order, and the middle name, extra date
  // and related name appear nowhere in the expected text, so both line order and selection come
  // from the result.
  const auto person = personWith({
      {ab::kABPersonURLProperty, multiValue(ab::kABMultiStringPropertyType, {{"http://a/", "<HomePage>"}})},
      {ab::kABPersonAddressProperty,
       multiValue(ab::kABMultiDictionaryPropertyType,
                  {{ab::Dictionary{{"Street", "1 Main St"}, {"City", "Springfield"}, {"State", "IL"}, {"ZIP", "62701"}},
                    "<Work>"},
                   {ab::Dictionary{{"Street", "2 Side St"}}, "<Home>"}})},
      {ab::kABPersonEmailProperty,
       multiValue(ab::kABMultiStringPropertyType, {{"a@x", std::nullopt}, {"b@x", "<Work>"}})},
      {ab::kABPersonPhoneProperty, multiValue(ab::kABMultiStringPropertyType, {{"555", "<Main>"}})},
      {ab::kABPersonNoteProperty, std::string("Note")},
      {ab::kABPersonBirthdayProperty, Date(testing::kFeb3rd2001Utc)},
      {ab::kABPersonJobTitleProperty, std::string("Engineer")},
      {ab::kABPersonOrganizationProperty, std::string("Acme")},
      {ab::kABPersonDepartmentProperty, std::string("Sales")},
      {ab::kABPersonLastNamePhoneticProperty, std::string("Dou")},
      {ab::kABPersonFirstNamePhoneticProperty, std::string("Jon")},
      {ab::kABPersonNicknameProperty, std::string("JD")},
      {ab::kABPersonMiddleNameProperty, std::string("Paul")},
      {ab::kABPersonLastNameProperty, std::string("Doe")},
      {ab::kABPersonFirstNameProperty, std::string("John")},
      {ab::kABPersonDateProperty, multiValue(ab::kABMultiDateTimePropertyType, {{Date(1), "<Anniversary>"}})},
      {ab::kABPersonRelatedNamesProperty, multiValue(ab::kABMultiStringPropertyType, {{"Jane", "Sister"}})},
  });
  // The nickname stands between the name and the phonetic name; labels do not show.
  const auto expected = [](const std::string& name, const std::string& phonetic) {
    // An address missing state, city and ZIP still keeps the three joining spaces, as the second
    // address shows.
    return name + "JD\r\n" + phonetic +
           "Acme Sales\r\n"
           "Engineer\r\n"
           "20010203\r\n"
           "Note\r\n"
           "555\r\n"
           "a@x\r\nb@x\r\n"
           "1 Main St IL Springfield 62701\r\n"
           "2 Side St   \r\n"
           "http://a/\r\n";
  };
  ab::AddressBook::setSortOrdering(SortOrdering::ByFirstName);
  EXPECT_EQ(display(person), expected("John Doe\r\n", "Jon Dou\r\n"));
  ab::AddressBook::setSortOrdering(SortOrdering::ByLastName);
  // By last name both the name line and the phonetic line swap; no other line changes.
  EXPECT_EQ(display(person), expected("Doe John\r\n", "Dou Jon\r\n"));
}

TEST_F(BusinessCardDisplay, ShowsTheBirthdayOnTheDeviceCalendarDay) {
  // 20:00 UTC on 3 February is already 4 February in Tokyo.
  const auto person = personWith({{ab::kABPersonBirthdayProperty, Date(testing::kFeb3rd2001Utc + 20 * 3600)}});
  {
    const testing::DeviceTimeZone tokyo("Asia/Tokyo");
    // The same moment gives the 4th in Tokyo and the 3rd in UTC, so the date follows the zone in
    // force at display time.
    EXPECT_EQ(display(person), "20010204\r\n");
  }
  {
    const testing::DeviceTimeZone utc("UTC");
    EXPECT_EQ(display(person), "20010203\r\n");
  }
}

TEST_F(BusinessCardDisplay, ShowsWhatTheChainReadFromACard) {
  ab::AddressBook::setSortOrdering(SortOrdering::ByFirstName);
  // Goes through the parser chain: N:Doe,John gives last name Doe and first name John, and ORG
  // alone yields "Acme " with an empty department after the space.
  const auto card = testing::parsedAs<BusinessCardParsedResult>("MECARD:N:Doe,John;TEL:+1 555;ORG:Acme;;");
  ASSERT_TRUE(card);
  EXPECT_EQ(card->stringForDisplay(), "John Doe\r\nAcme \r\n+1 555\r\n");
}

TEST(BusinessCardParsedResult, NamesItselfAndOffersToAddTheContact) {
  auto person = ab::Person::create();
  BusinessCardParsedResult result;
  result.setCurrentPerson(person);

  EXPECT_EQ(result.typeName(), "Contact");
  ASSERT_TRUE(result.icon());
  EXPECT_EQ(result.icon()->resourceName(), "business-card.png");

  const auto& actions = result.actions();
  ASSERT_EQ(actions.size(), 1u);
  const auto action = std::dynamic_pointer_cast<AddContactAction>(actions.front());
  ASSERT_TRUE(action);
  EXPECT_EQ(action->title(), "Add Contact");
  // Shared pointers compare by address, so the action holds the very person set on the result.
  EXPECT_EQ(action->currentPerson(), person);
}

TEST(BusinessCardParsedResult, WithoutARecordShowsNothingAndOffersNothing) {
  BusinessCardParsedResult result;
  // With no person set, the text is empty and no action is built.
  EXPECT_EQ(result.stringForDisplay(), "");
  EXPECT_TRUE(result.actions().empty());
}

TEST(AddContactAction, RunsAtOnceWithOrWithoutConfirmation) {
  // A screen outside any navigation controller: nothing can be pushed, but the action
  // still remembers where it was run from.
  for (const bool confirm : {true, false}) {
    const auto controller = std::make_shared<platform::ui::ViewController>();
    const auto action = AddContactAction::actionWithPerson(ab::Person::create());
    // The controller link is weak: it is empty before the action runs and is read through lock.
    EXPECT_TRUE(action->viewController().expired());
    action->performActionWithController(controller, confirm);
    // Even with nothing pushed, the action keeps the controller for both values of confirm.
    EXPECT_EQ(action->viewController().lock(), controller) << confirm;
  }
}

}  // namespace
}  // namespace mendaro
