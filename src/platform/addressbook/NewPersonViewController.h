#pragma once

#include <memory>

#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/Person.h"
#include "platform/ui/ViewController.h"

namespace platform::addressbook {

class NewPersonViewController;

class NewPersonViewDelegate {
 public:
  virtual ~NewPersonViewDelegate() = default;
  // The contact saved in the address book, or none when the person cancelled.
  virtual void didCompleteWithNewPerson(NewPersonViewController& screen, const std::shared_ptr<Person>& person) = 0;
};

// The system's form for a new contact, with Cancel and Done on the bar. A person fills
// the fields of `displayedPerson()`; Done adds it to the address book and saves it.
class NewPersonViewController : public ui::ViewController {
 public:
  NewPersonViewController();

  // The contact on the form; a new, empty record when none was given.
  const std::shared_ptr<Person>& displayedPerson();
  void setDisplayedPerson(std::shared_ptr<Person> person) { displayedPerson_ = std::move(person); }
  // The book Done saves to; none: the device's book, opened then.
  const std::shared_ptr<AddressBook>& addressBook() const { return addressBook_; }
  void setAddressBook(std::shared_ptr<AddressBook> book) { addressBook_ = std::move(book); }

  // Not kept.
  std::shared_ptr<NewPersonViewDelegate> newPersonViewDelegate() const { return delegate_.lock(); }
  void setNewPersonViewDelegate(std::weak_ptr<NewPersonViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The bar's buttons. Done answers false, and the form stays with nothing reported,
  // when the book refuses the contact. Without a delegate the form dismisses itself.
  bool done();
  void cancel();

  void viewWillAppear(bool animated) override;

 private:
  void report(const std::shared_ptr<Person>& person);

  std::shared_ptr<Person> displayedPerson_;
  std::shared_ptr<AddressBook> addressBook_;
  std::weak_ptr<NewPersonViewDelegate> delegate_;
};

}  // namespace platform::addressbook
