#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/Person.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace platform::addressbook {

class UnknownPersonViewController;

class UnknownPersonViewDelegate {
 public:
  virtual ~UnknownPersonViewDelegate() = default;
  // The person the contact became in the address book (added or merged), or none when
  // the person cancelled adding.
  virtual void didResolveToPerson(UnknownPersonViewController& screen, const std::shared_ptr<Person>& person) = 0;
  // As for the contact card: false keeps a touched value from being called or opened.
  virtual bool shouldPerformDefaultActionForPerson(UnknownPersonViewController& /*screen*/,
                                                   const std::shared_ptr<Person>& /*person*/, PropertyID /*property*/,
                                                   std::size_t /*identifier*/) {
    return true;
  }
};

// The system's card for a person who is not in the address book, with the choices to
// create a new contact from it or to add it to an existing one: two buttons in its view,
// shown while adding is allowed. The screen never leaves by itself: the delegate decides
// what follows a resolution.
class UnknownPersonViewController : public ui::ViewController {
 public:
  UnknownPersonViewController();

  const std::shared_ptr<Person>& displayedPerson() const { return displayedPerson_; }
  void setDisplayedPerson(std::shared_ptr<Person> person) { displayedPerson_ = std::move(person); }
  bool allowsActions() const { return allowsActions_; }
  void setAllowsActions(bool allows) { allowsActions_ = allows; }
  bool allowsAddingToAddressBook() const { return allowsAddingToAddressBook_; }
  // Shows or hides the two adding buttons.
  void setAllowsAddingToAddressBook(bool allows);
  // Shown in place of the person's name when it has none, and a line under it.
  const std::string& alternateName() const { return alternateName_; }
  void setAlternateName(std::string name) { alternateName_ = std::move(name); }
  const std::string& message() const { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }
  // The book a contact is added to; none: the device's book, read anew at each adding.
  const std::shared_ptr<AddressBook>& addressBook() const { return addressBook_; }
  void setAddressBook(std::shared_ptr<AddressBook> book) { addressBook_ = std::move(book); }

  // Not kept.
  std::shared_ptr<UnknownPersonViewDelegate> unknownPersonViewDelegate() const { return delegate_.lock(); }
  void setUnknownPersonViewDelegate(std::weak_ptr<UnknownPersonViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // --- what a person does -------------------------------------------------------------
  // "Create New Contact": the displayed person goes into the book, which is saved, and
  // the screen resolves to it. False, with nothing resolved and the book as it was, when
  // adding is off, there is no person, or the book refuses it (then with an error
  // notice: the screen stays).
  bool createNewContact();
  // "Add to Existing Contact": the displayed person's values join the contact's (its own
  // single values win; entries it lacks are appended; a photo only where it has none),
  // the book is saved and the screen resolves to that contact. The merge applies to the
  // contact as the book holds it when it is saved. False as above, and for an id the
  // book does not hold.
  bool addToExistingContact(RecordID existingRecordID);
  // The "Add to Existing Contact" button: presents the people picker over the book a
  // contact is added to. A person picked there is dismissed with the picker and added to
  // as above; the picker's Cancel dismisses it and resolves to none. False, with nothing
  // presented, when adding is off or there is no person.
  bool chooseExistingContact();
  // Backing out of the adding choices: resolves to none; the screen stays.
  void cancel();
  // A touch on a value, with actions on: the contact card's link goes to the system
  // unless the delegate says no. Answers whether it went.
  bool touchValue(PropertyID property, std::size_t identifier = 0);

  static constexpr const char* kCreateNewContactTitle = "Create New Contact";
  static constexpr const char* kAddToExistingContactTitle = "Add to Existing Contact";

  void viewDidLoad() override;

 private:
  class ExistingContactChooser;

  std::shared_ptr<AddressBook> bookForAdding() const;
  void tellSaveFailed();
  void showAddingButtons();
  void resolve(const std::shared_ptr<Person>& person);

  std::shared_ptr<Person> displayedPerson_;
  bool allowsActions_ = true;
  bool allowsAddingToAddressBook_ = false;
  std::string alternateName_;
  std::string message_;
  std::shared_ptr<AddressBook> addressBook_;
  std::weak_ptr<UnknownPersonViewDelegate> delegate_;
  std::shared_ptr<ExistingContactChooser> chooser_;
  std::vector<std::shared_ptr<ui::Button>> addingButtons_;
};

}  // namespace platform::addressbook
