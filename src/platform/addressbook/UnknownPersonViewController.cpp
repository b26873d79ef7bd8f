/*
 * Runs the screen for a person who is not yet in the address book: buttons to create a new contact
 * from it or to add it to an existing one, and touch actions on its values. Creating adds and
 * saves the record, taking it out again if the save fails; adding runs merge inside changeRecord,
 * then saves, reverting on failure. Choosing an existing contact presents a people picker whose
 * delegate, ExistingContactChooser, calls back into addToExistingContact or cancel. Success and
 * cancel both end in resolve, which hands the delegate the resulting person, or null.
 */
#include "platform/addressbook/UnknownPersonViewController.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <variant>

#include "platform/addressbook/ContactOutcome.h"
#include "platform/addressbook/PeoplePickerNavigationController.h"
#include "platform/addressbook/PersonViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/View.h"

namespace platform::addressbook {

namespace {

// The existing contact's single values stay; multi-value entries it does not have yet
// are appended.
bool merge(const Person& from, Person& into) {
  // Answers false as soon as setValue reports an error, with earlier properties possibly already
  // written into `into`; true otherwise.
  for (const auto& [property, value] : from.values()) {
    // The source's record-keeping dates are never copied, so the existing contact keeps its own.
    if (property == kABPersonCreationDateProperty || property == kABPersonModificationDateProperty) continue;
    auto current = into.copyValue(property);
    // A property the existing contact lacks is taken whole from the incoming person.
    if (!current) {
      if (into.setValue(property, value)) return false;
      continue;
    }
    const auto* incoming = std::get_if<MultiValue>(&value);
    auto* existing = std::get_if<MultiValue>(&*current);
    // A single value present on both sides keeps the existing contact's value, as does a property
    // where either side is not a MultiValue.
    if (!incoming || !existing) continue;
    bool grew = false;
    for (const auto& entry : incoming->entries()) {
      const auto& have = existing->entries();
      // An incoming entry equal to one already present is skipped; `have` is read again on each
      // pass, so entries appended earlier in this loop also count.
      if (std::find(have.begin(), have.end(), entry) != have.end()) continue;
      existing->addValueAndLabel(entry.value, entry.label);
      grew = true;
    }
    // Written back only when something was appended.
    if (grew && into.setValue(property, std::move(*existing))) return false;
  }
  // The photo is copied only when the existing contact has none.
  if (!into.hasImageData()) {
    if (auto photo = from.copyImageData()) into.setImageData(std::move(*photo));
  }
  return true;
}

}  // namespace

// Takes the picker's answer back to the screen that presented it.
class UnknownPersonViewController::ExistingContactChooser : public PeoplePickerNavigationControllerDelegate {
 public:
  explicit ExistingContactChooser(std::weak_ptr<UnknownPersonViewController> screen) : screen_(std::move(screen)) {}

  bool shouldContinueAfterSelectingPerson(PeoplePickerNavigationController& /*picker*/,
                                          const std::shared_ptr<Person>& person) override {
    // When the screen is already gone the selection is dropped; the picker is dismissed before the
    // merge runs.
    if (auto screen = screen_.lock()) {
      screen->dismissModalViewControllerAnimated(true);
      screen->addToExistingContact(person->recordID());
    }
    return false;
  }
  void peoplePickerNavigationControllerDidCancel(PeoplePickerNavigationController& /*picker*/) override {
    if (auto screen = screen_.lock()) {
      screen->dismissModalViewControllerAnimated(true);
      screen->cancel();
    }
  }

 private:
  std::weak_ptr<UnknownPersonViewController> screen_;
};

UnknownPersonViewController::UnknownPersonViewController() { setTitle("Info"); }

void UnknownPersonViewController::setAllowsAddingToAddressBook(bool allows) {
  allowsAddingToAddressBook_ = allows;
  showAddingButtons();
}

void UnknownPersonViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // Button actions hold the screen weakly, so the buttons the screen keeps do not keep it alive.
  auto self = std::static_pointer_cast<UnknownPersonViewController>(shared_from_this());
  const std::pair<const char*, ui::Button::Action> choices[] = {
      {kCreateNewContactTitle,
       [weak = std::weak_ptr(self)] {
         if (auto screen = weak.lock()) screen->createNewContact();
       }},
      {kAddToExistingContactTitle,
       [weak = std::weak_ptr(self)] {
         if (auto screen = weak.lock()) screen->chooseExistingContact();
       }},
  };
  constexpr double kMargin = 10;
  constexpr double kHeight = 44;
  const auto width = view()->bounds().size.width;
  // Buttons stack up from the bottom: two choices in a 480-high view put the first at 480 - 2 * 54
  // = 372 and the second at 426, each 44 high, with 10 between them and below.
  double top = view()->bounds().size.height - (kHeight + kMargin) * std::size(choices);
  for (const auto& [title, action] : choices) {
    auto button = ui::Button::buttonWithType(ui::Button::Type::RoundedRect);
    button->setFrame({{kMargin, top}, {width - 2 * kMargin, kHeight}});
    button->setTitle(std::string(title), ui::Button::State::Normal);
    button->addTarget(action);
    view()->addSubview(button);
    addingButtons_.push_back(std::move(button));
    top += kHeight + kMargin;
  }
  // Applies the current flag, since setAllowsAddingToAddressBook may have run before the buttons
  // existed.
  showAddingButtons();
}

void UnknownPersonViewController::showAddingButtons() {
  for (const auto& button : addingButtons_) button->setHidden(!allowsAddingToAddressBook_);
}

std::shared_ptr<AddressBook> UnknownPersonViewController::bookForAdding() const {
  // The device's book is read at each use, so that a change lands on the book as it is.
  return addressBook_ ? addressBook_ : AddressBook::create();
}

void UnknownPersonViewController::tellSaveFailed() {
  ui::NoticePanel::showPanelInView(view(), ui::NoticePanel::Style::Error, AddressBook::kSaveFailedNotice);
}

bool UnknownPersonViewController::createNewContact() {
  if (!allowsAddingToAddressBook_ || !displayedPerson_) return false;
  auto book = bookForAdding();
  // addRecord and save report failure by returning a value; a null book counts as a failed save
  // too.
  if (!book || book->addRecord(displayedPerson_)) {
    tellSaveFailed();
    return false;
  }
  if (book->save()) {
    // A failed save takes the record out again, so the book in memory does not keep a record the
    // file lacks.
    book->removeRecord(displayedPerson_);
    tellSaveFailed();
    return false;
  }
  // No saved notice for an in-memory book, but the delegate is still told.
  if (!book->isInMemory()) tellContactSaved(kContactAdded, *displayedPerson_);
  resolve(displayedPerson_);
  return true;
}

bool UnknownPersonViewController::addToExistingContact(RecordID existingRecordID) {
  if (!allowsAddingToAddressBook_ || !displayedPerson_) return false;
  auto book = bookForAdding();
  const auto existing = book ? book->personWithRecordID(existingRecordID) : nullptr;
  // Merging into an id the book lacks, or into the displayed person itself, does nothing and shows
  // no notice.
  if (!existing || existing == displayedPerson_) return false;
  // The merge is made again at the save on the contact as the file holds it then.
  const auto merging = [from = *displayedPerson_](Person& into) { return merge(from, into); };
  if (book->changeRecord(existingRecordID, merging) || book->save()) {
    // Either failure reverts the book, dropping the pending change before the notice shows.
    book->revert();
    tellSaveFailed();
    return false;
  }
  // Another process may have removed the contact meanwhile; it stays removed.
  const auto merged = book->personWithRecordID(existingRecordID);
  if (!merged) {
    tellSaveFailed();
    return false;
  }
  if (!book->isInMemory()) tellContactSaved(kAddedToContact, *merged);
  resolve(merged);
  return true;
}

bool UnknownPersonViewController::chooseExistingContact() {
  if (!allowsAddingToAddressBook_ || !displayedPerson_) return false;
  auto picker = PeoplePickerNavigationController::create();
  // None: the picker reads the device's book each time its list comes on screen.
  picker->setAddressBook(addressBook_);
  // Made once and reused; the screen keeps the chooser, and the chooser refers to the screen only
  // weakly.
  if (!chooser_) {
    chooser_ = std::make_shared<ExistingContactChooser>(
        std::static_pointer_cast<UnknownPersonViewController>(shared_from_this()));
  }
  picker->setPeoplePickerDelegate(chooser_);
  presentModalViewController(picker, true);
  // Answers whether the picker actually became the presented screen.
  return modalViewController() == picker;
}

void UnknownPersonViewController::cancel() { resolve(nullptr); }

bool UnknownPersonViewController::touchValue(PropertyID property, std::size_t identifier) {
  // Touches depend on allowsActions_ alone, not on allowsAddingToAddressBook_, and use the card
  // screen's link rules.
  if (!allowsActions_ || !displayedPerson_) return false;
  const auto link = PersonViewController::defaultActionLink(*displayedPerson_, property, identifier);
  if (!link) return false;
  auto keep = shared_from_this();
  if (auto delegate = unknownPersonViewDelegate();
      delegate && !delegate->shouldPerformDefaultActionForPerson(*this, displayedPerson_, property, identifier)) {
    return false;
  }
  ui::Application::sharedApplication().openURL(*link);
  return true;
}

void UnknownPersonViewController::resolve(const std::shared_ptr<Person>& person) {
  // The delegate may let go of the screen while it is told.
  auto keep = shared_from_this();
  // A null person tells the delegate the screen was cancelled.
  if (auto delegate = unknownPersonViewDelegate()) delegate->didResolveToPerson(*this, person);
}

}  // namespace platform::addressbook
