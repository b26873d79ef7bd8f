#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/Person.h"
#include "platform/ui/NavigationController.h"

namespace platform::addressbook {

class PeoplePickerNavigationController;

class PeoplePickerNavigationControllerDelegate {
 public:
  virtual ~PeoplePickerNavigationControllerDelegate() = default;
  // True shows the person's card; false leaves the list as it is (the delegate usually
  // takes the person and dismisses the picker).
  virtual bool shouldContinueAfterSelectingPerson(PeoplePickerNavigationController& /*picker*/,
                                                  const std::shared_ptr<Person>& /*person*/) {
    return true;
  }
  // The list's Cancel: the picker does not dismiss itself.
  virtual void peoplePickerNavigationControllerDidCancel(PeoplePickerNavigationController& /*picker*/) {}
};

// The system's contact chooser: the groups of the book (one, all contacts) at the root,
// over it the list of the book's people, ordered by the device's sort ordering, and
// picking one shows its card, a third screen. The groups and the list show a Cancel
// button, put on each time they come on screen.
class PeoplePickerNavigationController : public ui::NavigationController {
 public:
  static constexpr const char* kGroupsTitle = "Groups";
  static constexpr const char* kAllContactsTitle = "All Contacts";

  // With the groups and the list on its stack; the list reads the device's book when it
  // is needed.
  static std::shared_ptr<PeoplePickerNavigationController> create();

  // The book the list shows; none: the device's book, opened on first use and again
  // each time the list comes on screen, so that it shows the book as it is.
  const std::shared_ptr<AddressBook>& addressBook();
  void setAddressBook(std::shared_ptr<AddressBook> book) {
    addressBook_ = std::move(book);
    bookGiven_ = addressBook_ != nullptr;
  }

  // Not kept.
  std::shared_ptr<PeoplePickerNavigationControllerDelegate> peoplePickerDelegate() const { return delegate_.lock(); }
  void setPeoplePickerDelegate(std::weak_ptr<PeoplePickerNavigationControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The people in listing order: by first name then last name, or the other way round,
  // without regard to case; a person without either goes by organisation. Ties keep
  // record-id order.
  std::vector<std::shared_ptr<Person>> people();
  // Each person's line in the list, in the same order.
  std::vector<std::string> displayedNames();
  // The line a person shows as, for the sort ordering in force.
  static std::string displayName(const Person& person);

  // A person's tap on a row, found by record id or by the line's text; false when no row
  // matches. With the delegate's consent (or none to ask) the card is pushed.
  bool selectPerson(RecordID recordID);
  bool selectPersonNamed(std::string_view name);
  // The list's Cancel button.
  void cancel();

 protected:
  // Puts the groups and the list on the stack; a subclass made with make_shared calls it
  // once it is owned.
  void showGroupsAndList();

 private:
  bool select(const std::shared_ptr<Person>& person);
  // The groups' one row: the list of everyone, pushed.
  void showAllContacts(bool animated);
  std::shared_ptr<ui::ViewController> makeList();

  std::shared_ptr<AddressBook> addressBook_;
  bool bookGiven_ = false;
  std::weak_ptr<PeoplePickerNavigationControllerDelegate> delegate_;
};

}  // namespace platform::addressbook
