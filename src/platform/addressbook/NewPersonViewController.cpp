/*
 * Shows the new-contact form as a grouped table. Table section 0 is a photo row, and the rest come
 * from sections_, which fillForm rebuilds from the displayed person: names, phones and e-mails.
 * Typing in a section's last field may grow that section through fieldChanged. The photo row opens
 * an image picker, and the chosen picture is held as PNG bytes in pickedPhoto_ until Done. Done
 * writes each section into the person, sets the photo, then adds the person to the book and saves
 * it, rolling the person back on any failure; Cancel reports no person.
 */
#include "platform/addressbook/NewPersonViewController.h"

#include "platform/addressbook/ContactOutcome.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PngCodec.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace platform::addressbook {
namespace {

// The photo row stands alone above the fields' sections.
constexpr int kPhotoSection = 0;
// Table section n (n >= 1) shows sections_[n - kFirstFieldSection]; every index translation below
// subtracts this.
constexpr int kFirstFieldSection = 1;

// A new contact has room for two numbers at once, as people often give a mobile and a
// home number; one empty address is enough for e-mail.
constexpr std::size_t kPhoneRows = 2;
constexpr std::size_t kEmailRows = 1;

}  // namespace

NewPersonViewController::NewPersonViewController() : ui::TableViewController(ui::TableView::Style::Grouped) {
  setTitle("New Contact");
}

const std::shared_ptr<Person>& NewPersonViewController::displayedPerson() {
  // Created lazily, so the form always has a record to read and write. A caller that never sets
  // one gets an empty new Person.
  if (!displayedPerson_) displayedPerson_ = Person::create();
  return displayedPerson_;
}

void NewPersonViewController::setDisplayedPerson(std::shared_ptr<Person> person) {
  displayedPerson_ = std::move(person);
  // Before the view loads, viewDidLoad fills the form instead, so the fields are only built once
  // the view exists.
  if (isViewLoaded()) fillForm();
}

void NewPersonViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  fillForm();
}

void NewPersonViewController::fillForm() {
  // Focus leaves the old fields first, since sections_ is about to be replaced.
  endEditing();
  const auto& person = *displayedPerson();
  // A photo picked for an earlier person does not carry over to this one.
  pickedPhoto_.reset();
  photoCell_ = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, std::string());
  photoCell_->textLabel()->setText(person.hasImageData() ? kEditPhotoTitle : kAddPhotoTitle);

  sections_.clear();
  sections_.push_back(PersonFormSection::singleValues(person, {{kABPersonFirstNameProperty, "First"},
                                                               {kABPersonLastNameProperty, "Last"},
                                                               {kABPersonOrganizationProperty, "Company"}}));
  sections_.push_back(PersonFormSection::entries(
      person, kABPersonPhoneProperty, "Phone", ui::KeyboardType::PhonePad,
      {kABPersonPhoneMobileLabel, kABHomeLabel, kABWorkLabel, kABPersonPhoneMainLabel, kABOtherLabel}, kPhoneRows));
  sections_.push_back(PersonFormSection::entries(person, kABPersonEmailProperty, "Email",
                                                 ui::KeyboardType::EmailAddress,
                                                 {kABHomeLabel, kABWorkLabel, kABOtherLabel}, kEmailRows));
  // shared_from_this requires the controller to be already owned by a shared_ptr.
  const auto self = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
  for (const auto& section : sections_) {
    for (const auto& row : section.rows()) {
      row.field->addEditingChangedAction(ui::TextField::action(self, &NewPersonViewController::fieldChanged));
    }
  }
  // A table that has not loaded its data yet is left alone.
  if (const auto table = tableView(); table && table->hasLoadedData()) table->reloadData();
}

void NewPersonViewController::viewWillAppear(bool animated) {
  ui::TableViewController::viewWillAppear(animated);
  auto self = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
  auto& item = navigationItem();
  item.setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, ui::BarButtonItem::action(self, &NewPersonViewController::cancel)));
  item.setRightBarButtonItem(
      ui::BarButtonItem::withSystemItem(ui::BarButtonItem::SystemItem::Done, [weak = std::weak_ptr(self)] {
        if (auto strong = weak.lock()) strong->done();
      }));
}

int NewPersonViewController::numberOfSectionsInTableView(ui::TableView& /*tableView*/) {
  // The photo section plus one per form section. With the three sections fillForm builds, this is
  // 4.
  return kFirstFieldSection + static_cast<int>(sections_.size());
}

int NewPersonViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int section) {
  if (section == kPhotoSection) return 1;
  const auto index = static_cast<std::size_t>(section - kFirstFieldSection);
  // An out-of-range section answers 0 rather than indexing past sections_.
  return index < sections_.size() ? static_cast<int>(sections_[index].rows().size()) : 0;
}

std::shared_ptr<ui::TableViewCell> NewPersonViewController::cellForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                                  const ui::IndexPath& indexPath) {
  if (indexPath.section == kPhotoSection) return photoCell_;
  // at throws for a section or row outside sections_, unlike numberOfRowsInSection.
  return sections_.at(static_cast<std::size_t>(indexPath.section - kFirstFieldSection))
      .rows()
      .at(static_cast<std::size_t>(indexPath.row))
      .cell;
}

void NewPersonViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.section != kPhotoSection) {
    const auto& section = sections_.at(static_cast<std::size_t>(indexPath.section - kFirstFieldSection));
    section.rows().at(static_cast<std::size_t>(indexPath.row)).field->becomeFirstResponder();
    return;
  }
  // Typing ends before the picker covers the form.
  endEditing();
  const auto picker = media::ImagePickerController::create();
  // The picker gets only a weak reference to the form as its delegate.
  picker->setDelegate(std::weak_ptr<media::ImagePickerControllerDelegate>(
      std::static_pointer_cast<NewPersonViewController>(shared_from_this())));
  presentModalViewController(picker, true);
}

void NewPersonViewController::didFinishPickingMediaWithInfo(media::ImagePickerController& /*picker*/,
                                                            const media::ImagePickerMediaInfo& info) {
  if (info.originalImage) {
    // A picture that encodes to no data or to empty data is logged and not kept, and the photo row
    // keeps its earlier title.
    if (auto data = graphics::PngCodec::encode(*info.originalImage); data && !data->empty()) {
      pickedPhoto_ = std::move(*data);
      photoCell_->textLabel()->setText(kEditPhotoTitle);
    } else {
      foundation::Log::write("NewPersonViewController", "the picked picture could not be stored as a photo");
    }
  }
  // The picker is dismissed whether or not a photo was kept.
  dismissModalViewControllerAnimated(true);
}

void NewPersonViewController::imagePickerControllerDidCancel(media::ImagePickerController& /*picker*/) {
  dismissModalViewControllerAnimated(true);
}

void NewPersonViewController::fieldChanged(ui::TextField& field) {
  for (auto& section : sections_) {
    // Only a change in a section's last field can grow the section. The loop returns at the first
    // section whose last field matches, and a field that is no section's last is ignored.
    if (section.rows().empty() || section.rows().back().field.get() != &field) continue;
    if (section.addRowIfLastIsFilled()) {
      const auto self = std::static_pointer_cast<NewPersonViewController>(shared_from_this());
      // The new row's field gets the same action, so filling it in turn adds another row.
      section.rows().back().field->addEditingChangedAction(
          ui::TextField::action(self, &NewPersonViewController::fieldChanged));
      if (const auto table = tableView()) table->reloadData();
    }
    return;
  }
}

void NewPersonViewController::endEditing() {
  for (const auto& section : sections_) {
    for (const auto& row : section.rows()) row.field->resignFirstResponder();
  }
}

bool NewPersonViewController::done() {
  endEditing();
  const auto person = displayedPerson();
  if (!addressBook_) addressBook_ = AddressBook::create();
  if (!addressBook_) {
    ui::NoticePanel::showPanelInView(view(), ui::NoticePanel::Style::Error, AddressBook::kSaveFailedNotice);
    return false;
  }
  // The form stays when the book refuses the contact, and Cancel must then leave the
  // person as it came.
  const Person before = *person;
  // Puts back the snapshot taken before any write and answers false for the caller to return.
  const auto restore = [&] {
    *person = before;
    return false;
  };
  const auto refused = [&] {
    ui::NoticePanel::showPanelInView(view(), ui::NoticePanel::Style::Error, AddressBook::kSaveFailedNotice);
    return restore();
  };
  for (const auto& section : sections_) {
    if (const auto error = section.writeChanges(*person)) {
      foundation::Log::write("NewPersonViewController", "a field was not taken: " + error->message);
      return restore();
    }
  }
  // setImageData answers an error only for empty data, and pickedPhoto_ holds only non-empty PNG
  // bytes. In this case the person is restored without a notice.
  if (pickedPhoto_ && person->setImageData(*pickedPhoto_)) return restore();
  // Any non-empty answer from addRecord counts as a refusal.
  if (addressBook_->addRecord(person)) return refused();
  if (addressBook_->save()) {
    // A failed save takes the record back out of the book before the person is restored.
    addressBook_->removeRecord(person);
    return refused();
  }
  // Both are read before report, because the delegate's code runs in between.
  const bool onDevice = !addressBook_->isInMemory();
  const auto recordID = person->recordID();
  report(person);
  // The delegate may take the record out again (a form that only makes a card of it):
  // only a contact the device's book still holds was added.
  if (onDevice) {
    // A fresh opening of the device's book is checked, not addressBook_, to see whether the record
    // outlived the delegate.
    if (const auto book = AddressBook::create(); book && book->personWithRecordID(recordID)) {
      tellContactSaved(kContactAdded, *person);
    }
  }
  return true;
}

void NewPersonViewController::cancel() {
  endEditing();
  report(nullptr);
}

void NewPersonViewController::report(const std::shared_ptr<Person>& person) {
  // keep holds the controller alive while the delegate, which may release the form, runs.
  auto keep = shared_from_this();
  if (auto delegate = newPersonViewDelegate()) {
    delegate->didCompleteWithNewPerson(*this, person);
  } else {
    dismissModalViewControllerAnimated(true);
  }
}

}  // namespace platform::addressbook
