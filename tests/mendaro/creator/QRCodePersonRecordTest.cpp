// The QR code screen shows a person without the photo, which no code has room for, but
// the record it was handed keeps its photo: a contact added, shown or saved after a
// look at the code is the whole contact.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../LaunchedAppTest.h"
#include "../history/ResultScreenTestSupport.h"
#include "mendaro/creator/ContactsNavigationController.h"
#include "mendaro/creator/ProfileNavigationController.h"
#include "mendaro/creator/QRCodeViewController.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/NewPersonViewController.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/UnknownPersonViewController.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/FileData.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::ui::ViewController;

// A 2 by 2 RGBA picture of 16 bytes, all 200, encoded as PNG. The tests compare stored photos with
// a fresh call, so equal pixels must encode to equal bytes.
std::vector<std::uint8_t> photo() {
  const platform::graphics::Image picture(2, 2, std::vector<std::uint8_t>(16, 200));
  return *platform::graphics::PngCodec::encode(picture);
}

// EXPECT rather than ASSERT, because the function returns a value.
std::shared_ptr<ab::Person> annWithPhoto() {
  auto ann = ab::Person::create();
  EXPECT_FALSE(ann->setValue(ab::kABPersonFirstNameProperty, std::string("Ann")));
  EXPECT_FALSE(ann->setValue(ab::kABPersonLastNameProperty, std::string("Young")));
  EXPECT_FALSE(ann->setImageData(photo()));
  return ann;
}

// The one person of the book's file with that first name.
std::shared_ptr<ab::Person> inBook(const std::string& first) {
  // Null when no person in the saved book has that first name.
  std::shared_ptr<ab::Person> found;
  for (const auto& person : ab::AddressBook::create()->people()) {
    const auto name = person->copyValue(ab::kABPersonFirstNameProperty);
    if (name && std::get<std::string>(*name) == first) {
      // A second match fails the test, and the later match is the one returned.
      EXPECT_FALSE(found) << "two of " << first;
      found = person;
    }
  }
  return found;
}

// Opens a stored scan on its result screen.
class QRCodeFromAResult : public testing::ResultScreenTest {};

TEST_F(QRCodeFromAResult, AScannedCardWithAPhotoIsAddedWithItAfterItsCodeWasShown) {
  // A vCard 3.0 text with CRLF line ends and the PNG embedded as base64 on its PHOTO line.
  const auto card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Young;Ann;;;\r\nPHOTO;ENCODING=b;TYPE=PNG:" +
                    platform::foundation::base64Encoded(photo()) + "\r\nEND:VCARD\r\n";
  open(store().addScanWithText(card, nullptr, 0));

  // QR Code, and back.
  ASSERT_TRUE(screen->navigationItem().rightBarButtonItem()->tap());
  loop().advance(ViewController::kTransitionDuration);
  const auto qr = std::dynamic_pointer_cast<QRCodeViewController>(navigation->topViewController());
  ASSERT_TRUE(qr);
  ASSERT_TRUE(qr->currentPerson());
  // The QR screen's person has the photo removed.
  EXPECT_FALSE(qr->currentPerson()->hasImageData()) << "the code carries no photo";
  ASSERT_TRUE(navigation->tapBackButton());
  loop().advance(ViewController::kTransitionDuration);
  // Back on the result screen, whose record the QR screen was handed.
  ASSERT_EQ(navigation->topViewController(), screen);

  // Add Contact, Create New Contact.
  ASSERT_TRUE(table()->tapRow(platform::ui::IndexPath{1, 0}));
  loop().advance(0.2 + ViewController::kTransitionDuration);
  const auto personScreen = std::dynamic_pointer_cast<ab::UnknownPersonViewController>(navigation->topViewController());
  ASSERT_TRUE(personScreen);
  // Creating a new contact from the person screen writes it into the address book.
  ASSERT_TRUE(personScreen->createNewContact());
  loop().runUntilIdle();

  const auto added = inBook("Ann");
  ASSERT_TRUE(added);
  // The added contact has the full photo, byte for byte.
  EXPECT_EQ(added->copyImageData(), photo());
}

class QRCodeFromATab : public testing::LaunchedAppTest {
 protected:
  // Asserts that the button exists and takes the tap, then waits out the transition.
  void tap(const std::shared_ptr<platform::ui::BarButtonItem>& button) {
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->tap());
    loop().advance(ViewController::kTransitionDuration);
  }
  void back(platform::ui::NavigationController& stack) {
    ASSERT_TRUE(stack.tapBackButton());
    loop().advance(ViewController::kTransitionDuration);
  }
};

TEST_F(QRCodeFromATab, TheContactsTabsPersonKeepsItsPhoto) {
  {
    // The book is saved and released inside this block, before the Contacts tab lists it.
    const auto book = ab::AddressBook::create();
    ASSERT_FALSE(book->addRecord(annWithPhoto()));
    ASSERT_FALSE(book->save());
  }
  // The Contacts tab's navigation controller is looked up at index 1 of the tab bar.
  const auto contacts = std::dynamic_pointer_cast<ContactsNavigationController>(tabs->viewControllers().at(1));
  ASSERT_TRUE(contacts);
  showTab(AppDelegate::kContactsTab);
  const auto list = std::dynamic_pointer_cast<platform::ui::TableViewController>(contacts->topViewController());
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->tableView()->tapRow({0, 0}));
  // Waits for the push and the tab's button delay before the card screen's buttons are used.
  loop().advance(ViewController::kTransitionDuration + ContactsNavigationController::kButtonDelay);
  const auto card = contacts->topViewController();

  tap(card->navigationItem().rightBarButtonItem());
  const auto qr = std::dynamic_pointer_cast<QRCodeViewController>(contacts->topViewController());
  ASSERT_TRUE(qr);
  // The pushed QR screen shows Ann without her photo.
  EXPECT_FALSE(qr->currentPerson()->hasImageData());
  back(*contacts);
  ASSERT_EQ(contacts->topViewController(), card);

  // The book as this run holds it, and as it writes it with the next change.
  const auto book = ab::AddressBook::create();
  const auto ann = book->people().at(0);
  // The book as saved still holds the photo after the QR screen was shown.
  EXPECT_EQ(ann->copyImageData(), photo());
  auto bo = ab::Person::create();
  ASSERT_FALSE(bo->setValue(ab::kABPersonFirstNameProperty, std::string("Bo")));
  // Adding Bo and saving writes the whole book again, and inBook then reads the file back.
  ASSERT_FALSE(book->addRecord(bo));
  ASSERT_FALSE(book->save());
  ASSERT_TRUE(inBook("Ann"));
  EXPECT_EQ(inBook("Ann")->copyImageData(), photo());
}

TEST_F(QRCodeFromATab, TheProfileTabsCardKeepsItsPhoto) {
  const auto profile = std::dynamic_pointer_cast<ProfileNavigationController>(navigation(AppDelegate::kProfileTab));
  ASSERT_TRUE(profile);
  const auto slot = ProfileNavigationController::slotPath(1);
  const auto vCard = ab::createVCardRepresentation({annWithPhoto()});
  // writeToFileAtomically returns no error, which is why ASSERT_FALSE holds.
  ASSERT_FALSE(platform::foundation::writeToFileAtomically(slot, vCard));
  showTab(AppDelegate::kProfileTab);
  // Selecting slot 1 loads the card just written.
  ASSERT_TRUE(profile->personSegmentCtrl()->tapSegment(1));
  loop().runUntilIdle();
  const auto card = std::dynamic_pointer_cast<ab::UnknownPersonViewController>(profile->topViewController());
  ASSERT_TRUE(card && card->displayedPerson());
  ASSERT_TRUE(card->displayedPerson()->hasImageData());

  tap(card->navigationItem().rightBarButtonItem());
  ASSERT_TRUE(std::dynamic_pointer_cast<QRCodeViewController>(profile->topViewController()));
  back(*profile);

  // The card on show still has its picture, and an edit saved from it keeps it in the file.
  ASSERT_EQ(profile->topViewController(), card);
  EXPECT_EQ(card->displayedPerson()->copyImageData(), photo());
  // Both the card screen's person and the controller's current person keep the photo after the QR
  // round trip.
  EXPECT_EQ(profile->currentPerson()->copyImageData(), photo());
  // Edit, then Done with no change, writes the slot file again from the card.
  tap(card->navigationItem().leftBarButtonItem());
  const auto modal = std::dynamic_pointer_cast<platform::ui::NavigationController>(profile->modalViewController());
  ASSERT_TRUE(modal);
  tap(modal->topViewController()->navigationItem().rightBarButtonItem());
  const auto saved = platform::foundation::dataWithContentsOfFile(slot);
  ASSERT_TRUE(saved);
  // The rewritten file parses back to one person whose photo is the original bytes.
  const auto people = ab::createPeopleWithVCardRepresentation(std::string(saved->begin(), saved->end()));
  ASSERT_EQ(people.size(), 1U);
  EXPECT_EQ(people[0]->copyImageData(), photo());
}

}  // namespace
}  // namespace mendaro
