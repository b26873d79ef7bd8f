// The new contact form, presented from the More tab as a person opens it: the contact a
// person completes lands in the history as its card, and only there.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../LaunchedAppTest.h"
#include "FileSizeLimit.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/MainInterface.h"
#include "mendaro/creator/NewContactNavigationController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/NewPersonViewController.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/services/SharingConfiguration.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace mendaro {
namespace {

namespace addressbook = platform::addressbook;
using addressbook::AddressBook;
using addressbook::MultiValue;
using addressbook::NewPersonViewController;
using addressbook::Person;
using platform::foundation::Log;
using platform::ui::NavigationController;
using platform::ui::ViewController;

using Phones = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Reads one single-valued property as text. It gives nullopt when the person has no value for it,
// and std::get throws if the stored value is not a string.
std::optional<std::string> text(const Person& person, addressbook::PropertyID property) {
  const auto value = person.copyValue(property);
  return value ? std::optional(std::get<std::string>(*value)) : std::nullopt;
}

// Flattens the phone multi-value into (number, label) pairs, in stored order, so the result
// compares directly with the Phones list passed to fill. A person without a phone property gives
// an empty list.
Phones phones(const Person& person) {
  Phones out;
  if (const auto value = person.copyValue(addressbook::kABPersonPhoneProperty)) {
    for (const auto& entry : std::get<MultiValue>(*value).entries())
      out.emplace_back(std::get<std::string>(entry.value), entry.label);
  }
  return out;
}

// Builds an 8 by 8 RGBA picture: 8*8*4 = 256 bytes, all 0x80. It is encoded as PNG, and the encode
// result is dereferenced without a check.
std::vector<std::uint8_t> photo() {
  std::vector<std::uint8_t> rgba(8 * 8 * 4, 0x80);
  return *platform::graphics::PngCodec::encode(platform::graphics::Image(8, 8, std::move(rgba)));
}

// A person with no first name contributes "", so a nameless record still shows up as one element
// of the compared list.
std::vector<std::string> firstNames(const std::vector<std::shared_ptr<Person>>& people) {
  std::vector<std::string> names;
  for (const auto& person : people)
    names.push_back(text(*person, addressbook::kABPersonFirstNameProperty).value_or(""));
  return names;
}

// Each test starts on the More tab with Bob alone in the address book. That lets every test end by
// checking that the book still holds only Bob, whatever the form did.
class NewContactNavigationControllerTest : public testing::MoreTabTest {
 protected:
  void SetUp() override {
    MoreTabTest::SetUp();

    // Someone already in the address book, who has to stay there.
    const auto book = AddressBook::create();
    const auto bob = Person::create();
    // setValue, addRecord and save each return a value that is false when nothing went wrong. That
    // is why each call is wrapped in ASSERT_FALSE.
    ASSERT_FALSE(bob->setValue(addressbook::kABPersonFirstNameProperty, std::string("Bob")));
    ASSERT_FALSE(book->addRecord(bob));
    ASSERT_FALSE(book->save());
  }
  void TearDown() override {
    // Releases the fixture's own reference to the form controller before the base teardown runs.
    form.reset();
    MoreTabTest::TearDown();
  }

  // Opens the form as the More tab does: presented from the tab's screen, which keeps no
  // reference of its own to the controller.
  std::weak_ptr<NewContactNavigationController> present() {
    // The navigation controller is held by this local and, once presented, by the More screen.
    // Returning a weak_ptr lets a test check later that nothing else keeps it.
    const auto navigation = NewContactNavigationController::initWithNewPersonForm();
    // The form is the navigation controller's top controller. Keeping it in the fixture lets fill,
    // tapDone and tapCancel reach it after present returns.
    form = std::dynamic_pointer_cast<NewPersonViewController>(navigation->topViewController());
    EXPECT_TRUE(form);
    presentFromMoreTab(navigation);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(moreScreen->modalViewController(), navigation);
    return navigation;
  }
  // The person types into the empty form.
  void fill(const std::string& first, const std::string& last, const Phones& numbers, bool withPhoto) {
    // Writes straight into the person the form displays, so the contact exists only in the form
    // until Done or Cancel.
    const auto& person = form->displayedPerson();
    ASSERT_FALSE(person->setValue(addressbook::kABPersonFirstNameProperty, first));
    ASSERT_FALSE(person->setValue(addressbook::kABPersonLastNameProperty, last));
    // Phones are a multi-string value. A pair whose label is nullopt adds an unlabelled number.
    MultiValue values(addressbook::kABMultiStringPropertyType);
    for (const auto& [number, label] : numbers) values.addValueAndLabel(number, label);
    ASSERT_FALSE(person->setValue(addressbook::kABPersonPhoneProperty, values));
    // The Done test attaches a photo here and then expects the stored card to have none.
    if (withPhoto) {
      ASSERT_FALSE(person->setImageData(photo()));
    }
  }
  // Done is the form's right bar button and Cancel its left. Each helper returns whether the
  // button took the tap.
  bool tapDone() { return form->navigationItem().rightBarButtonItem()->tap(); }
  bool tapCancel() { return form->navigationItem().leftBarButtonItem()->tap(); }

  // Reads the history back through the shared database the app itself writes to.
  std::vector<std::shared_ptr<Scan>> entries() { return Database::sharedDatabase()->scans(0); }
  std::shared_ptr<NewPersonViewController> form;
};

// Traces one Done from the form, through the history entry, to the result screen it opens, and
// checks that the address book is untouched.
TEST_F(NewContactNavigationControllerTest, DoneStoresTheCardWithoutPhotoOpensItAndLeavesTheAddressBook) {
  const auto controller = present();
  // One mobile and one home number with their labels. Comparing phones() with this list checks
  // both the order and the labels after the round trip.
  const Phones numbers = {{"+47 555 12 345", std::string(addressbook::kABPersonPhoneMobileLabel)},
                          {"030 1234567", std::string(addressbook::kABHomeLabel)}};
  fill("Åse", "Øvrebø 山田", numbers, true);
  ASSERT_TRUE(tapDone());

  // The history tab comes up at once.
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kHistoryTab));

  // One entry: the card, letters outside ASCII as they were typed, no photo.
  const auto stored = entries();
  // Exactly one entry: the card is stored once, not once per field or per tap.
  ASSERT_EQ(stored.size(), 1U);
  // The stored text is the vCard itself. The raw text is searched for the names and for the
  // absence of a PHOTO property, then parsed back to check the fields.
  const auto& card = stored[0]->text();
  EXPECT_NE(card.find("Åse"), std::string::npos);
  EXPECT_NE(card.find("Øvrebø 山田"), std::string::npos);
  EXPECT_EQ(card.find("PHOTO"), std::string::npos);
  // Parsing the stored card must give back exactly one person.
  const auto people = addressbook::createPeopleWithVCardRepresentation(card);
  ASSERT_EQ(people.size(), 1U);
  EXPECT_FALSE(people[0]->hasImageData());
  EXPECT_EQ(text(*people[0], addressbook::kABPersonFirstNameProperty), "Åse");
  EXPECT_EQ(text(*people[0], addressbook::kABPersonLastNameProperty), "Øvrebø 山田");
  // Both numbers come back with their labels, in the order they were typed.
  EXPECT_EQ(phones(*people[0]), numbers);

  // Only the history keeps the person.
  EXPECT_EQ(firstNames(AddressBook::create()->people()), std::vector<std::string>{"Bob"});

  // 0.2 s later the entry's result screen is pushed on the history tab.
  loop().advance(AppDelegate::kHandOffDelay - 0.01);
  // Just before the hand-off delay ends, the history stack still holds only its root screen.
  EXPECT_EQ(history->viewControllers().size(), 1U);
  // The remaining 0.01 s crosses the delay, and the entry's screen is pushed.
  loop().advance(0.01);
  const auto screen = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
  ASSERT_TRUE(screen);
  // Matching by ident shows the pushed screen belongs to the entry just stored, not to some other
  // scan.
  EXPECT_EQ(screen->scan()->ident(), stored[0]->ident());
  // Waits out the push transition before the dismissal and the release are checked.
  loop().advance(ViewController::kTransitionDuration);

  // The form is gone, and nothing keeps its controller.
  EXPECT_FALSE(moreScreen->modalViewController());
  // The fixture's form pointer is dropped first, so expired() reflects only references the app
  // still holds.
  form.reset();
  EXPECT_TRUE(controller.expired());

  // The screen shows a business card of the person.
  const auto result = std::dynamic_pointer_cast<BusinessCardParsedResult>(screen->result());
  // The screen parsed the stored text as a business card with a current person.
  ASSERT_TRUE(result);
  ASSERT_TRUE(result->currentPerson());
  EXPECT_EQ(text(*result->currentPerson(), addressbook::kABPersonFirstNameProperty), "Åse");
  const auto table = screen->tableView();
  // Row 0 of section 0 is titled Contact. Row 1 carries the body text view, which is found by its
  // tag.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "Contact");
  const auto body = std::dynamic_pointer_cast<platform::ui::TextView>(
      table->cellForRowAtIndexPath({0, 1})->viewWithTag(ScanViewController::kBodyTextTag));
  ASSERT_TRUE(body);
  EXPECT_NE(body->text().find("Åse"), std::string::npos);
  // The body shows the typed mobile number as entered.
  EXPECT_NE(body->text().find("+47 555 12 345"), std::string::npos);
}

TEST_F(NewContactNavigationControllerTest, CancelStoresNothingAndLeavesTheAddressBook) {
  present();
  fill("Carl", "Cancel", {{"5550100", std::nullopt}}, true);
  ASSERT_TRUE(tapCancel());
  // A full second covers the hand-off delay and a transition, so a delayed tab switch or push
  // would have happened by now.
  loop().advance(1.0);

  EXPECT_FALSE(moreScreen->modalViewController());
  EXPECT_TRUE(entries().empty());
  // The app stays on the More tab, and the history stack keeps only its root screen.
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));
  EXPECT_EQ(history->viewControllers().size(), 1U);
  EXPECT_EQ(firstNames(AddressBook::create()->people()), std::vector<std::string>{"Bob"});
}

TEST_F(NewContactNavigationControllerTest, AContactAFullDiskCannotTakeIsToldAndTheFormStays) {
  const auto controller = present();
  fill("Eva", "Full", {{"5550102", std::nullopt}}, false);
  // Counts the notices already shown, so only the one caused by this Done is checked.
  const auto shown = delegate->window()->notices().size();
  {
    // A full disk, even for root.
    const korvix::testing::FileSizeLimit full(8);
    // The size limit and the log capture both end with this block, so the second Done further down
    // runs with room on the disk.
    Log::Capture log;
    // The tap still counts as handled even though storing fails.
    ASSERT_TRUE(tapDone());
  }
  loop().advance(1.0);

  const auto notices = delegate->window()->notices();
  // Exactly one new notice appears for the failed Done.
  ASSERT_EQ(notices.size(), shown + 1);
  EXPECT_EQ(notices.back()->style(), platform::ui::NoticePanel::Style::Error);
  // The form's book is in memory and takes the contact; the history is what is full.
  EXPECT_EQ(notices.back()->title(), "Not saved to the history");
  // Nothing is shown as done: the form is up with the contact, nothing was stored.
  EXPECT_EQ(moreScreen->modalViewController(), controller.lock());
  // The form still holds what was typed, so the second Done stores it without the form being
  // filled again.
  EXPECT_EQ(text(*form->displayedPerson(), addressbook::kABPersonFirstNameProperty), "Eva");
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));
  EXPECT_EQ(firstNames(AddressBook::create()->people()), std::vector<std::string>{"Bob"});

  // Done again, with room on the disk.
  ASSERT_TRUE(tapDone());
  // The same unchanged form now stores exactly one entry, and the address book is still left
  // alone.
  EXPECT_EQ(entries().size(), 1U);
  EXPECT_EQ(firstNames(AddressBook::create()->people()), std::vector<std::string>{"Bob"});
}

TEST_F(NewContactNavigationControllerTest, ACardTheHistoryCannotKeepIsLoggedAndOpensNothing) {
  // A trigger that aborts every insert into SCAN makes the history refuse the card while the disk
  // has room.
  ASSERT_EQ(testing::execute(folder.database(),
                             "CREATE TRIGGER full BEFORE INSERT ON SCAN BEGIN SELECT RAISE(ABORT, 'full'); END"),
            SQLITE_OK);
  present();
  fill("Dora", "Lost", {{"5550101", std::nullopt}}, false);
  // The log is captured for expectNoEntryOpened below.
  Log::Capture log;
  ASSERT_TRUE(tapDone());
  loop().advance(1.0);

  // The base helper gets the captured log and the controller's name, and checks that no entry
  // screen was opened.
  expectNoEntryOpened(log, "NewContactNavigationController");
  EXPECT_TRUE(entries().empty());
  // The form stays up after a refused insert.
  EXPECT_TRUE(moreScreen->modalViewController()) << "the form stays";
  EXPECT_EQ(firstNames(AddressBook::create()->people()), std::vector<std::string>{"Bob"});
}

}  // namespace
}  // namespace mendaro
