#include "mendaro/creator/NewContactNavigationController.h"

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

std::shared_ptr<NewContactNavigationController> NewContactNavigationController::initWithNewPersonForm() {
  const auto form = std::make_shared<addressbook::NewPersonViewController>();
  // The card lives only in the history: the form's book is never the device's, so that
  // the contact never reaches it, not even when Korvix is killed or the disk is full.
  form->setAddressBook(addressbook::AddressBook::createInMemory());
  auto navigation = initWithRootViewController(form);
  form->setNewPersonViewDelegate(navigation);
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

  // The card is a text for a code: a photo would make it far too long.
  if (person->hasImageData()) person->removeImageData();
  const auto card = addressbook::createVCardRepresentation({person});

  if (!CreationForm::finish(*this, card, CreationForm::Order::DismissOpen,
                            "-[NewContactNavigationController newPersonViewController:didCompleteWithNewPerson:]")) {
    // The form stays with the contact, so that Done can try again; its book lets the
    // person go for that.
    if (const auto& formBook = screen.addressBook()) formBook->removeRecord(person);
  }
}

}  // namespace mendaro
