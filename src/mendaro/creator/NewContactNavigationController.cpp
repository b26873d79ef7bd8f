#include "mendaro/creator/NewContactNavigationController.h"

#include <string>
#include <vector>

#include "mendaro/creator/CreationForm.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/VCard.h"

namespace mendaro {

namespace addressbook = platform::addressbook;

std::shared_ptr<NewContactNavigationController> NewContactNavigationController::initWithRootViewController(
    const std::shared_ptr<platform::ui::ViewController>& root) {
  auto navigation = std::make_shared<NewContactNavigationController>();
  if (root) navigation->setViewControllers({root}, false);
  return navigation;
}

void NewContactNavigationController::didCompleteWithNewPerson(addressbook::NewPersonViewController& screen,
                                                              const std::shared_ptr<addressbook::Person>& person) {
  // The presenter lets go of this controller on dismissal; the steps below still run on it.
  const auto keep = shared_from_this();
  if (!person) {
    dismissModalViewControllerAnimated(true);
    return;
  }

  const auto book = addressbook::AddressBook::create();
  // The card is a text for a code: a photo would make it far too long.
  if (person->hasImageData()) person->removeImageData();
  const auto card = addressbook::createVCardRepresentation({person});

  if (!CreationForm::finish(*this, card, CreationForm::Order::DismissOpen,
                            "-[NewContactNavigationController newPersonViewController:didCompleteWithNewPerson:]")) {
    // The form stays with the contact, so that Done can try again; its book lets the
    // person go for that, and the contact is not left in the device's book meanwhile.
    if (const auto& formBook = screen.addressBook(); formBook && !formBook->removeRecord(person)) formBook->save();
    return;
  }

  // Each opening of the address book holds records of its own: the form's record is
  // found in this one by its id. A failed removal or save leaves the person in the book,
  // which is all it costs.
  if (!book) return;
  if (const auto record = book->personWithRecordID(person->recordID())) {
    if (!book->removeRecord(record)) book->save();
  }
}

}  // namespace mendaro
