#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/PersonFormSection.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/TableViewController.h"

namespace platform::addressbook {

class NewPersonViewController;

class NewPersonViewDelegate {
 public:
  virtual ~NewPersonViewDelegate() = default;
  // The contact saved in the address book, or none when the person cancelled.
  virtual void didCompleteWithNewPerson(NewPersonViewController& screen, const std::shared_ptr<Person>& person) = 0;
};

// The system's form for a new contact, with Cancel and Done on the bar: a grouped table of
// a photo row ("add photo", which opens the photo album), the names (First, Last,
// Company), the phone numbers under their labels and the e-mail addresses, each a text
// field starting from `displayedPerson()`. Filling the last empty phone or e-mail row adds
// another. Done writes what a person changed into the person, adds it to the address book
// and saves it; Cancel leaves the person as it was.
class NewPersonViewController : public ui::TableViewController, public media::ImagePickerControllerDelegate {
 public:
  static constexpr const char* kAddPhotoTitle = "add photo";
  static constexpr const char* kEditPhotoTitle = "edit photo";

  NewPersonViewController();

  // The contact on the form; a new, empty record when none was given.
  const std::shared_ptr<Person>& displayedPerson();
  // A form on screen shows the new person's values at once.
  void setDisplayedPerson(std::shared_ptr<Person> person);
  // The book Done saves to; none: the device's book, opened then.
  const std::shared_ptr<AddressBook>& addressBook() const { return addressBook_; }
  void setAddressBook(std::shared_ptr<AddressBook> book) { addressBook_ = std::move(book); }

  // Not kept.
  std::shared_ptr<NewPersonViewDelegate> newPersonViewDelegate() const { return delegate_.lock(); }
  void setNewPersonViewDelegate(std::weak_ptr<NewPersonViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The bar's buttons. Done answers false, and the form stays with what was typed and
  // nothing reported, when the book refuses the contact, which an error notice tells.
  // Without a delegate the form dismisses itself.
  bool done();
  void cancel();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  // The photo row opens the album; a field's row gives its field the focus.
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void didFinishPickingMediaWithInfo(media::ImagePickerController& picker,
                                     const media::ImagePickerMediaInfo& info) override;
  void imagePickerControllerDidCancel(media::ImagePickerController& picker) override;

 private:
  // Fills the fields anew from the person.
  void fillForm();
  void fieldChanged(ui::TextField& field);
  // Ends the typing: the keyboard goes with the form.
  void endEditing();
  void report(const std::shared_ptr<Person>& person);

  std::shared_ptr<Person> displayedPerson_;
  std::shared_ptr<AddressBook> addressBook_;
  std::weak_ptr<NewPersonViewDelegate> delegate_;

  std::shared_ptr<ui::TableViewCell> photoCell_;
  // The picture a person picked, as it will be stored; none until then.
  std::optional<std::vector<std::uint8_t>> pickedPhoto_;
  std::vector<PersonFormSection> sections_;
};

}  // namespace platform::addressbook
