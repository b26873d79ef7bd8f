/*
 * These tests run the person screens against the device's address book. They cover the
 * unknown-person screen's create and add-to-existing actions, the people picker it presents, the
 * new-contact form, the card's tel: links and the picker's own screens. Checks reopen the book
 * with AddressBook::create(), so they see only what reached storage. takeOutcomes() returns what
 * the application reported since the last call, and delegates record every resolution, with null
 * standing for cancel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AddressBookTestSupport.h"
#include "FileSizeLimit.h"
#include "TemporaryDataFolder.h"
#include "UiTestSupport.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/NewPersonViewController.h"
#include "platform/addressbook/PeoplePickerNavigationController.h"
#include "platform/addressbook/PersonViewController.h"
#include "platform/addressbook/UnknownPersonViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Window.h"

namespace platform::addressbook {
namespace {

using testing::texts;
using ui::NavigationController;
using Texts = std::vector<std::pair<std::string, std::optional<std::string>>>;
using Outcomes = std::vector<ui::Application::Outcome>;

// Only the given parts are set, and an empty phone list leaves no phone property at all. setValue
// gives a false value on success, so EXPECT_FALSE flags a failed set without leaving the helper.
std::shared_ptr<Person> makePerson(std::optional<std::string> first, std::optional<std::string> last = std::nullopt,
                                   Texts phones = {}) {
  auto person = Person::create();
  if (first) {
    EXPECT_FALSE(person->setValue(kABPersonFirstNameProperty, *first));
  }
  if (last) {
    EXPECT_FALSE(person->setValue(kABPersonLastNameProperty, *last));
  }
  if (!phones.empty()) {
    MultiValue values(kABMultiStringPropertyType);
    for (const auto& [number, label] : phones) values.addValueAndLabel(number, label);
    EXPECT_FALSE(person->setValue(kABPersonPhoneProperty, values));
  }
  return person;
}

// Puts people in the device's book; answers their record ids.
std::vector<RecordID> seed(const std::vector<std::shared_ptr<Person>>& people) {
  auto book = AddressBook::create();
  std::vector<RecordID> ids;
  for (const auto& person : people) {
    EXPECT_FALSE(book->addRecord(person));
    ids.push_back(person->recordID());
  }
  EXPECT_FALSE(book->save());
  return ids;
}

// Records each person the screen resolves to; cancel appears as a null entry.
struct Resolutions : UnknownPersonViewDelegate {
  void didResolveToPerson(UnknownPersonViewController&, const std::shared_ptr<Person>& person) override {
    people.push_back(person);
  }
  std::vector<std::shared_ptr<Person>> people;
};

struct NewPeople : NewPersonViewDelegate {
  void didCompleteWithNewPerson(NewPersonViewController&, const std::shared_ptr<Person>& person) override {
    people.push_back(person);
  }
  std::vector<std::shared_ptr<Person>> people;
};

// An empty address book of its own for each test, and a navigation controller on the
// window to push and present the person screens from.
class PersonScreensTest : public korvix::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    navigation_ = NavigationController::initWithRootViewController(screen("root"));
    show(navigation_);
  }

  // Adding to the book is allowed here; tests that need it off switch it on the returned screen.
  // The screen is pushed without animation.
  std::shared_ptr<UnknownPersonViewController> pushUnknown(std::shared_ptr<Person> person) {
    auto screen = std::make_shared<UnknownPersonViewController>();
    screen->setDisplayedPerson(std::move(person));
    screen->setAllowsAddingToAddressBook(true);
    screen->setUnknownPersonViewDelegate(resolutions_);
    navigation_->pushViewController(screen, false);
    return screen;
  }

  // Declared first, so it is destroyed after the navigation controller and delegate.
  korvix::testing::TemporaryDataFolder folder_;
  std::shared_ptr<NavigationController> navigation_;
  std::shared_ptr<Resolutions> resolutions_ = std::make_shared<Resolutions>();
};

TEST_F(PersonScreensTest, CreatingANewContactSavesItAndResolvesToIt) {
  const auto ann = makePerson("Ann", "Lee", {{"+47 555", std::string(kABPersonPhoneMobileLabel)}});
  const auto screen = pushUnknown(ann);
  // Creating saves the displayed person as a new record and resolves to that same object, which
  // now has a valid record ID.
  ASSERT_TRUE(screen->createNewContact());
  EXPECT_EQ(resolutions_->people, std::vector{ann});
  EXPECT_NE(ann->recordID(), kABRecordInvalidID);

  const auto stored = AddressBook::create()->people();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(testing::text(*stored[0], kABPersonFirstNameProperty), "Ann");
  EXPECT_EQ(texts(*stored[0], kABPersonPhoneProperty), (Texts{{"+47 555", std::string(kABPersonPhoneMobileLabel)}}));
  // The outcome carries the full name, first then last.
  EXPECT_EQ(application().takeOutcomes(), (Outcomes{{"contact added", "Ann Lee"}}));

  // A second tap finds the contact made already: nothing more happens.
  EXPECT_FALSE(screen->createNewContact());
  EXPECT_TRUE(application().takeOutcomes().empty());
  EXPECT_EQ(resolutions_->people.size(), 1u);
  EXPECT_EQ(AddressBook::create()->people().size(), 1u);
  // The screen leaves only when its delegate takes it away.
  EXPECT_EQ(navigation_->topViewController(), screen);
}

TEST_F(PersonScreensTest, AddingToAnExistingContactMergesIntoIt) {
  const auto ids = seed({makePerson("Bo", std::nullopt, {{"111", std::string(kABHomeLabel)}})});
  const auto screen =
      pushUnknown(makePerson("Ann", "Lee", {{"111", std::string(kABHomeLabel)}, {"222", std::string(kABWorkLabel)}}));

  // ids[0] + 100 is not in the book, so the add fails without resolving.
  EXPECT_FALSE(screen->addToExistingContact(ids[0] + 100));
  EXPECT_TRUE(resolutions_->people.empty());

  ASSERT_TRUE(screen->addToExistingContact(ids[0]));
  ASSERT_EQ(resolutions_->people.size(), 1u);
  EXPECT_EQ(resolutions_->people[0]->recordID(), ids[0]);
  // The outcome names the merged record: Bo keeps his first name and takes Ann's last name "Lee",
  // which he lacked.
  EXPECT_EQ(application().takeOutcomes(), (Outcomes{{"added to contact", "Bo Lee"}}));

  const auto stored = AddressBook::create()->people();
  ASSERT_EQ(stored.size(), 1u);
  // Its own name stays; what it lacked is added, and a number it had is not doubled.
  EXPECT_EQ(testing::text(*stored[0], kABPersonFirstNameProperty), "Bo");
  EXPECT_EQ(testing::text(*stored[0], kABPersonLastNameProperty), "Lee");
  // "111" with the same label was already there and is not doubled; "222" is appended after it.
  EXPECT_EQ(texts(*stored[0], kABPersonPhoneProperty),
            (Texts{{"111", std::string(kABHomeLabel)}, {"222", std::string(kABWorkLabel)}}));
}

TEST_F(PersonScreensTest, NothingIsAddedWhenAddingIsOffAndCancelResolvesToNone) {
  const auto screen = pushUnknown(makePerson("Ann"));
  // Bo is seeded after the screen is up, so the book holds one record when adding is refused.
  seed({makePerson("Bo")});
  screen->setAllowsAddingToAddressBook(false);
  EXPECT_FALSE(screen->createNewContact());
  // Refused even for a record ID that may exist, because adding is off.
  EXPECT_FALSE(screen->addToExistingContact(1));
  EXPECT_TRUE(resolutions_->people.empty());
  EXPECT_EQ(AddressBook::create()->people().size(), 1u);

  // Cancel resolves to null, and even once the loop is idle the screen stays, since leaving is up
  // to the delegate.
  screen->cancel();
  EXPECT_EQ(resolutions_->people, std::vector<std::shared_ptr<Person>>{nullptr});
  loop().runUntilIdle();
  EXPECT_EQ(navigation_->topViewController(), screen);
}

// The screen's buttons, by title, as a person finds them on it.
std::shared_ptr<ui::Button> buttonTitled(const ui::View& view, const std::string& title) {
  for (const auto& subview : view.subviews()) {
    if (auto button = std::dynamic_pointer_cast<ui::Button>(subview); button && button->currentTitle() == title) {
      return button;
    }
  }
  return nullptr;
}

TEST_F(PersonScreensTest, AddToExistingContactPicksTheContactInThePeoplePicker) {
  const auto ids = seed({makePerson("Bo", std::nullopt, {{"111", std::string(kABHomeLabel)}}), makePerson("Cy")});
  const auto screen = pushUnknown(makePerson("Ann", "Lee", {{"222", std::string(kABWorkLabel)}}));
  const auto create = buttonTitled(*screen->view(), "Create New Contact");
  const auto addTo = buttonTitled(*screen->view(), "Add to Existing Contact");
  ASSERT_TRUE(create && addTo);
  // With adding allowed, both buttons are visible.
  EXPECT_FALSE(create->isHidden() || addTo->isHidden());

  // Cancelled: the picker goes, the screen stays and resolves to none.
  addTo->tap();
  // The picker is checked only after the loop advances.
  loop().advance(1);
  auto picker = std::dynamic_pointer_cast<PeoplePickerNavigationController>(screen->modalViewController());
  ASSERT_TRUE(picker);
  // The picker lists the two seeded records, not the unknown person.
  EXPECT_EQ(picker->displayedNames(), (std::vector<std::string>{"Bo", "Cy"}));
  picker->cancel();
  loop().advance(1);
  EXPECT_FALSE(screen->modalViewController());
  // A cancelled picker resolves the screen to null.
  EXPECT_EQ(resolutions_->people, std::vector<std::shared_ptr<Person>>{nullptr});

  // Picked: the picker goes and the values join the picked contact's.
  addTo->tap();
  loop().advance(1);
  picker = std::dynamic_pointer_cast<PeoplePickerNavigationController>(screen->modalViewController());
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->selectPersonNamed("Bo"));
  loop().advance(1);
  EXPECT_FALSE(screen->modalViewController());
  // The earlier cancel is entry 0, so the pick is entry 1.
  ASSERT_EQ(resolutions_->people.size(), 2u);
  ASSERT_TRUE(resolutions_->people[1]);
  EXPECT_EQ(resolutions_->people[1]->recordID(), ids[0]);
  const auto bo = AddressBook::create()->personWithRecordID(ids[0]);
  ASSERT_TRUE(bo);
  EXPECT_EQ(texts(*bo, kABPersonPhoneProperty),
            (Texts{{"111", std::string(kABHomeLabel)}, {"222", std::string(kABWorkLabel)}}));
  // Merging created no new record: Bo and Cy only.
  EXPECT_EQ(AddressBook::create()->people().size(), 2u);

  // With adding off the buttons are hidden, and the picker does not come.
  screen->setAllowsAddingToAddressBook(false);
  EXPECT_TRUE(create->isHidden() && addTo->isHidden());
  EXPECT_FALSE(screen->chooseExistingContact());
  EXPECT_FALSE(screen->modalViewController());
}

// Reads the whole file in binary mode; a missing file gives an empty string.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PersonScreensTest, AddingToAnExistingContactMergesIntoTheContactAsTheFileHoldsItWhenPicked) {
  const auto ids = seed({makePerson("Bo", std::nullopt, {{"111", std::string(kABHomeLabel)}}), makePerson("Cy")});
  const auto screen = pushUnknown(makePerson("Ann", "Lee", {{"222", std::string(kABWorkLabel)}}));
  ASSERT_TRUE(screen->chooseExistingContact());
  loop().advance(1);
  const auto picker = std::dynamic_pointer_cast<PeoplePickerNavigationController>(screen->modalViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->displayedNames(), (std::vector<std::string>{"Bo", "Cy"}));

  // While the picker is up, another process gives Bo a number and adds Di.
  const auto card = [](RecordID id, const std::string& first, const std::string& extra) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;" + first + ";;;\r\n" + extra +
           "X-KORVIX-RECORD-ID:" + std::to_string(id) + "\r\nEND:VCARD\r\n";
  };
  // The book's file is overwritten while the picker still shows the old list. Di takes ids[1] + 1,
  // an ID the seeded book did not use.
  std::ofstream(folder_.path() / "AddressBook.vcf", std::ios::binary | std::ios::trunc)
      << card(ids[0], "Bo", "TEL;TYPE=HOME:111\r\nTEL;TYPE=CELL:333\r\n") + card(ids[1], "Cy", "") +
             card(ids[1] + 1, "Di", "");
  ASSERT_TRUE(picker->selectPersonNamed("Bo"));
  loop().advance(1);

  ASSERT_EQ(resolutions_->people.size(), 1u);
  ASSERT_TRUE(resolutions_->people[0]);
  EXPECT_EQ(resolutions_->people[0]->recordID(), ids[0]);
  const auto book = AddressBook::create();
  // The merge lands on the file as it now is, so Di survives. Bo keeps "111" and "333" from the
  // file and gains "222" after them.
  EXPECT_EQ(book->people().size(), 3u);
  EXPECT_EQ(texts(*book->personWithRecordID(ids[0]), kABPersonPhoneProperty),
            (Texts{{"111", std::string(kABHomeLabel)},
                   {"333", std::string(kABPersonPhoneMobileLabel)},
                   {"222", std::string(kABWorkLabel)}}));
  EXPECT_EQ(testing::text(*book->personWithRecordID(ids[1] + 1), kABPersonFirstNameProperty), "Di");
}

TEST_F(PersonScreensTest, AContactTheBookCannotSaveIsToldOnceAndTheScreenStays) {
  const auto ids = seed({makePerson("Bo")});
  // Snapshot of the file, compared after each failed save.
  const auto before = fileText(folder_.path() / "AddressBook.vcf");
  const auto delegate = std::make_shared<NewPeople>();
  auto form = std::make_shared<NewPersonViewController>();
  form->setNewPersonViewDelegate(delegate);
  navigation_->presentModalViewController(NavigationController::initWithRootViewController(form), false);
  loop().runUntilIdle();
  // The name is set straight on the form's person instead of typed.
  ASSERT_FALSE(form->displayedPerson()->setValue(kABPersonFirstNameProperty, std::string("Åse")));

  // The three ways of saving, each run under the limit below; each must fail the same way.
  const std::vector<std::pair<const char*, std::function<bool()>>> saves = {
      {"Create New Contact", [this] { return pushUnknown(makePerson("Ann"))->createNewContact(); }},
      {"Add to Existing Contact", [&] { return pushUnknown(makePerson("Ann"))->addToExistingContact(ids[0]); }},
      {"the new contact form's Done", [&] { return form->done(); }},
  };
  for (const auto& [what, save] : saves) {
    SCOPED_TRACE(what);
    // The count of notices before the save, so that each failure must add exactly one.
    const auto shown = window().notices().size();
    {
      // A full disk, even for root.
      const korvix::testing::FileSizeLimit full(8);
      EXPECT_FALSE(save());
    }
    const auto notices = window().notices();
    ASSERT_EQ(notices.size(), shown + 1);
    EXPECT_EQ(notices.back()->style(), ui::NoticePanel::Style::Error);
    EXPECT_EQ(notices.back()->title(), AddressBook::kSaveFailedNotice);
    EXPECT_TRUE(resolutions_->people.empty());
    EXPECT_TRUE(delegate->people.empty());
    // A failed save leaves the file byte for byte as it was.
    EXPECT_EQ(fileText(folder_.path() / "AddressBook.vcf"), before);
    EXPECT_TRUE(application().takeOutcomes().empty()) << "nothing saved, nothing said";
  }
  // The form stays with what was typed, and Done saves it once there is room.
  EXPECT_TRUE(navigation_->modalViewController());
  EXPECT_TRUE(form->done());
  // Bo plus Åse gives 2; the Anns from the failed screen saves were never stored.
  EXPECT_EQ(AddressBook::create()->people().size(), 2u);
  // Only the form's successful Done reports an outcome.
  EXPECT_EQ(application().takeOutcomes(), (Outcomes{{"contact added", "Åse"}}));
}

// A delegate that only wants the card: it takes the saved record out of the book again.
struct CardOnly : NewPersonViewDelegate {
  void didCompleteWithNewPerson(NewPersonViewController&, const std::shared_ptr<Person>& person) override {
    const auto book = AddressBook::create();
    if (const auto record = book->personWithRecordID(person->recordID())) {
      // removeRecord gives a false value on success, so the book is saved only after the removal
      // went through.
      if (!book->removeRecord(record)) book->save();
    }
  }
};

TEST_F(PersonScreensTest, AContactTheDelegateTakesOutAgainIsNotSaidToBeAdded) {
  auto delegate = std::make_shared<CardOnly>();
  auto form = std::make_shared<NewPersonViewController>();
  form->setNewPersonViewDelegate(delegate);
  navigation_->presentModalViewController(NavigationController::initWithRootViewController(form), false);
  ASSERT_FALSE(form->displayedPerson()->setValue(kABPersonFirstNameProperty, std::string("Åse")));
  ASSERT_TRUE(form->navigationItem().rightBarButtonItem()->tap());

  EXPECT_TRUE(AddressBook::create()->people().empty());
  // The record was gone from the book by the time the outcome would be reported, so none is.
  EXPECT_TRUE(application().takeOutcomes().empty());
}

TEST_F(PersonScreensTest, TheNewContactFormSavesOnDoneAndReportsNoneOnCancel) {
  auto delegate = std::make_shared<NewPeople>();
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "Done" : "Cancel");
    // Each pass gets its own TemporaryDataFolder, so the Cancel pass's book does not see the
    // contact from the Done pass.
    korvix::testing::TemporaryDataFolder fresh;
    delegate->people.clear();
    auto form = std::make_shared<NewPersonViewController>();
    form->setNewPersonViewDelegate(delegate);
    navigation_->presentModalViewController(NavigationController::initWithRootViewController(form), false);
    EXPECT_EQ(form->title(), "New Contact");

    // The user fills an empty form.
    const auto person = form->displayedPerson();
    ASSERT_TRUE(person);
    // A new form's person starts with no values.
    EXPECT_TRUE(person->values().empty());
    ASSERT_FALSE(person->setValue(kABPersonFirstNameProperty, std::string("Åse")));
    auto& item = form->navigationItem();
    ASSERT_TRUE((save ? item.rightBarButtonItem() : item.leftBarButtonItem())->tap());

    // Done hands over the displayed person; Cancel hands over null.
    EXPECT_EQ(delegate->people, std::vector{save ? person : nullptr});
    const auto stored = AddressBook::create()->people();
    ASSERT_EQ(stored.size(), save ? 1u : 0u);
    if (save) {
      EXPECT_EQ(testing::text(*stored[0], kABPersonFirstNameProperty), "Åse");
    }
    // Dismissed so that the next pass presents from a clean stack.
    navigation_->dismissModalViewControllerAnimated(false);
  }

  EXPECT_EQ(application().takeOutcomes(), (Outcomes{{"contact added", "Åse"}})) << "Done alone said so";

  // Without a delegate, the form takes itself away.
  auto form = std::make_shared<NewPersonViewController>();
  // Presented bare, with no navigation controller and no delegate; cancel() then dismisses the
  // form itself.
  navigation_->presentModalViewController(form, false);
  form->cancel();
  EXPECT_FALSE(navigation_->modalViewController());

  // A book of no file is nobody's address book: its save leaves nothing to tell of.
  auto scratch = std::make_shared<NewPersonViewController>();
  // An in-memory book has no file: done() succeeds, but no outcome is reported.
  scratch->setAddressBook(AddressBook::createInMemory());
  navigation_->presentModalViewController(scratch, false);
  ASSERT_FALSE(scratch->displayedPerson()->setValue(kABPersonFirstNameProperty, std::string("Own card")));
  EXPECT_TRUE(scratch->done());
  EXPECT_TRUE(application().takeOutcomes().empty());
}

TEST_F(PersonScreensTest, TouchingANumberCallsItUnlessTheDelegateSaysNo) {
  struct Refusing : PersonViewDelegate {
    bool shouldPerformDefaultActionForPerson(PersonViewController&, const std::shared_ptr<Person>&, PropertyID,
                                             std::size_t) override {
      return false;
    }
  };
  auto card = std::make_shared<PersonViewController>();
  card->setDisplayedPerson(makePerson("Ann", std::nullopt, {{"+47 (555) 12 34", std::nullopt}}));
  // With editing allowed, the card gets a right bar button.
  card->setAllowsEditing(true);
  navigation_->pushViewController(card, false);
  ASSERT_TRUE(card->navigationItem().rightBarButtonItem());

  // Index 1 is past the one phone, and there is no email, so both touches fail.
  EXPECT_FALSE(card->touchValue(kABPersonPhoneProperty, 1));
  EXPECT_FALSE(card->touchValue(kABPersonEmailProperty));
  ASSERT_TRUE(card->touchValue(kABPersonPhoneProperty, 0));
  ASSERT_EQ(application().openedURLs().size(), 1u);
  // Only the plus and the digits are kept: "+47 (555) 12 34" becomes "tel:+475551234".
  EXPECT_EQ(application().openedURLs()[0].absoluteString(), "tel:+475551234");

  const auto refusing = std::make_shared<Refusing>();
  card->setPersonViewDelegate(refusing);
  // A delegate that answers false stops the call, and no URL is opened.
  EXPECT_FALSE(card->touchValue(kABPersonPhoneProperty, 0));
  EXPECT_EQ(application().openedURLs().size(), 1u);
}

TEST_F(PersonScreensTest, TouchingANumberDialsItWithoutSeparatorsAndOneWithLettersNotAtAll) {
  struct Case {
    const char* number;
    const char* link;  // null: the touch does nothing
  };
  // Spaces, parentheses and dots are removed. * and # are kept, and # is percent-encoded, so
  // "*#06#" becomes "tel:*%2306%23". A number with letters, or with a plus that is not first,
  // opens nothing.
  for (const auto& c :
       {Case{"01 2345 6789", "tel:0123456789"}, Case{"*#06#", "tel:*%2306%23"},
        Case{"+1 (555) 010.0100", "tel:+15550100100"}, Case{"0800 FLOWERS", nullptr}, Case{"12+34", nullptr}}) {
    SCOPED_TRACE(c.number);
    auto card = std::make_shared<PersonViewController>();
    card->setDisplayedPerson(makePerson("Ann", std::nullopt, {{c.number, std::nullopt}}));
    const auto before = application().openedURLs().size();
    // touchValue reports true exactly when a link is expected.
    EXPECT_EQ(card->touchValue(kABPersonPhoneProperty, 0), c.link != nullptr);
    if (!c.link) {
      EXPECT_EQ(application().openedURLs().size(), before);
      continue;
    }
    ASSERT_EQ(application().openedURLs().size(), before + 1);
    EXPECT_EQ(application().openedURLs().back().absoluteString(), c.link);
  }
}

TEST_F(PersonScreensTest, TheUnknownPersonScreenActsOnValuesOnlyWithActionsOnAndTheDelegatesConsent) {
  struct Refusing : Resolutions {
    bool shouldPerformDefaultActionForPerson(UnknownPersonViewController&, const std::shared_ptr<Person>&, PropertyID,
                                             std::size_t) override {
      return false;
    }
  };
  const auto screen = pushUnknown(makePerson("Ann", std::nullopt, {{"555 1234", std::nullopt}}));
  // With actions off, touching a value does nothing.
  screen->setAllowsActions(false);
  EXPECT_FALSE(screen->touchValue(kABPersonPhoneProperty));
  screen->setAllowsActions(true);
  ASSERT_TRUE(screen->touchValue(kABPersonPhoneProperty));
  ASSERT_EQ(application().openedURLs().size(), 1u);
  // "555 1234" is dialled without its space.
  EXPECT_EQ(application().openedURLs()[0].absoluteString(), "tel:5551234");

  const auto refusing = std::make_shared<Refusing>();
  screen->setUnknownPersonViewDelegate(refusing);
  EXPECT_FALSE(screen->touchValue(kABPersonPhoneProperty));
  EXPECT_EQ(application().openedURLs().size(), 1u);
  // The refusing delegate blocks the call, and the touch resolves nothing.
  EXPECT_TRUE(refusing->people.empty());
}

TEST_F(PersonScreensTest, ThePickerListsByTheSortOrderingAndShowsThePickedCard) {
  // The lowercase "bo" sorts between "Ann" and "Cy" under first-name ordering, so case does not
  // decide the order.
  seed({makePerson("bo", "Zeta"), makePerson("Ann", "Young"), makePerson("Cy", "Adams")});
  struct Case {
    AddressBook::SortOrdering ordering;
    std::vector<std::string> names;
  };
  for (const auto& c : {Case{AddressBook::SortOrdering::ByFirstName, {"Ann Young", "bo Zeta", "Cy Adams"}},
                        Case{AddressBook::SortOrdering::ByLastName, {"Adams Cy", "Young Ann", "Zeta bo"}}}) {
    AddressBook::setSortOrdering(c.ordering);
    // A new picker each time shows names in the current ordering: first last under ByFirstName,
    // last first under ByLastName.
    EXPECT_EQ(PeoplePickerNavigationController::create()->displayedNames(), c.names);
  }

  struct Choosing : PeoplePickerNavigationControllerDelegate {
    bool shouldContinueAfterSelectingPerson(PeoplePickerNavigationController&,
                                            const std::shared_ptr<Person>& person) override {
      picked.push_back(person);
      return showCard;
    }
    void peoplePickerNavigationControllerDidCancel(PeoplePickerNavigationController&) override { ++cancels; }
    std::vector<std::shared_ptr<Person>> picked;
    bool showCard = false;
    int cancels = 0;
  };
  const auto delegate = std::make_shared<Choosing>();
  const auto picker = PeoplePickerNavigationController::create();
  picker->setPeoplePickerDelegate(delegate);
  navigation_->presentModalViewController(picker, false);

  EXPECT_FALSE(picker->selectPersonNamed("Nobody"));
  // The name must match as displayed; ByLastName was set last, so Ann is "Young Ann".
  ASSERT_TRUE(picker->selectPersonNamed("Young Ann"));
  ASSERT_EQ(delegate->picked.size(), 1u);
  EXPECT_EQ(testing::text(*delegate->picked[0], kABPersonFirstNameProperty), "Ann");
  // Declining keeps the picker at the groups and list screens.
  EXPECT_EQ(picker->viewControllers().size(), 2u);

  delegate->showCard = true;
  ASSERT_TRUE(picker->selectPerson(delegate->picked[0]->recordID()));
  // Agreeing pushes the picked person's card as a third screen.
  ASSERT_EQ(picker->viewControllers().size(), 3u);
  const auto card = std::dynamic_pointer_cast<PersonViewController>(picker->topViewController());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->displayedPerson(), delegate->picked[0]);

  // Cancel, on the list and on the groups, tells the delegate and leaves the picker up.
  ASSERT_TRUE(picker->tapBackButton());
  loop().runUntilIdle();
  // Back on the list, its right button is Cancel; each Cancel is counted, and the picker stays up
  // because dismissing it is left to the delegate.
  ASSERT_TRUE(picker->topViewController()->navigationItem().rightBarButtonItem()->tap());
  ASSERT_TRUE(picker->tapBackButton());
  loop().runUntilIdle();
  ASSERT_TRUE(picker->topViewController()->navigationItem().rightBarButtonItem()->tap());
  EXPECT_EQ(delegate->cancels, 2);
  EXPECT_EQ(navigation_->modalViewController(), picker);
}

// A person goes through the picker's screens by tapping rows: the groups' one row opens
// the list, a name on the list opens the card; each screen puts its own Cancel button
// back as it comes on screen, and the list shows the book as it is when it comes on.
TEST_F(PersonScreensTest, ThePickersScreensAreTablesThatShowTheBookAsItIsNow) {
  seed({makePerson("Ann", "Young")});
  const auto picker = PeoplePickerNavigationController::create();
  navigation_->presentModalViewController(picker, false);
  // Reads row titles of section 0 on the top screen, which must be a TableViewController.
  const auto rows = [&picker] {
    const auto table = std::dynamic_pointer_cast<ui::TableViewController>(picker->topViewController())->tableView();
    std::vector<std::string> titles;
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
      titles.push_back(table->cellForRowAtIndexPath({0, row})->textLabel()->text());
    }
    return titles;
  };
  const auto list = picker->topViewController();
  // The picker opens on the list, with the groups beneath it.
  EXPECT_EQ(list->title(), "All Contacts");
  EXPECT_EQ(rows(), std::vector<std::string>{"Ann Young"});

  ASSERT_TRUE(picker->tapBackButton());
  loop().runUntilIdle();
  EXPECT_EQ(picker->topViewController()->title(), "Groups");
  EXPECT_EQ(rows(), std::vector<std::string>{"All Contacts"});
  // Bo is added after the first list was shown.
  seed({makePerson("Bo", "Zeta")});
  // Tapping the group's row pushes a list that reads the book now, so Bo appears.
  std::dynamic_pointer_cast<ui::TableViewController>(picker->topViewController())->tableView()->tapRow({0, 0});
  loop().runUntilIdle();
  ASSERT_EQ(picker->viewControllers().size(), 2u);
  EXPECT_EQ(rows(), (std::vector<std::string>{"Ann Young", "Bo Zeta"}));
  const auto cancel = picker->topViewController()->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->systemItem(), ui::BarButtonItem::SystemItem::Cancel);

  // Something else in its place is replaced when the list comes on screen again.
  std::dynamic_pointer_cast<ui::TableViewController>(picker->topViewController())->tableView()->tapRow({0, 1});
  loop().runUntilIdle();
  const auto card = std::dynamic_pointer_cast<PersonViewController>(picker->topViewController());
  ASSERT_TRUE(card);
  EXPECT_EQ(testing::text(*card->displayedPerson(), kABPersonFirstNameProperty), "Bo");
  // The list's Cancel is removed while the card is on top; going back puts a Cancel button there
  // again.
  picker->viewControllers()[1]->navigationItem().setRightBarButtonItem(nullptr);
  ASSERT_TRUE(picker->tapBackButton());
  loop().runUntilIdle();
  ASSERT_TRUE(picker->topViewController()->navigationItem().rightBarButtonItem());
  EXPECT_EQ(picker->topViewController()->navigationItem().rightBarButtonItem()->systemItem(),
            ui::BarButtonItem::SystemItem::Cancel);
}

}  // namespace
}  // namespace platform::addressbook
