#include "platform/addressbook/NewPersonViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace platform::addressbook {

NewPersonViewController::NewPersonViewController() { setTitle("New Contact"); }

const std::shared_ptr<Person>& NewPersonViewController::displayedPerson() {
  if (!displayedPerson_) displayedPerson_ = Person::create();
  return displayedPerson_;
}

void NewPersonViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  auto self = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
  auto& item = navigationItem();
  item.setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, ui::BarButtonItem::action(self, &NewPersonViewController::cancel)));
  item.setRightBarButtonItem(
      ui::BarButtonItem::withSystemItem(ui::BarButtonItem::SystemItem::Done, [weak = std::weak_ptr(self)] {
        if (auto strong = weak.lock()) strong->done();
      }));
}

bool NewPersonViewController::done() {
  const auto person = displayedPerson();
  if (!addressBook_) addressBook_ = AddressBook::create();
  if (!addressBook_ || addressBook_->addRecord(person)) return false;
  if (addressBook_->save()) {
    addressBook_->removeRecord(person);
    return false;
  }
  report(person);
  return true;
}

void NewPersonViewController::cancel() { report(nullptr); }

void NewPersonViewController::report(const std::shared_ptr<Person>& person) {
  auto keep = shared_from_this();
  if (auto delegate = newPersonViewDelegate()) {
    delegate->didCompleteWithNewPerson(*this, person);
  } else {
    dismissModalViewControllerAnimated(true);
  }
}

}  // namespace platform::addressbook
