#include "platform/addressbook/UnknownPersonViewController.h"

#include <algorithm>
#include <variant>

#include "platform/addressbook/PersonViewController.h"
#include "platform/ui/Application.h"

namespace platform::addressbook {

namespace {

// The existing contact's single values stay; multi-value entries it does not have yet
// are appended.
bool merge(const Person& from, Person& into) {
  for (const auto& [property, value] : from.values()) {
    if (property == kABPersonCreationDateProperty || property == kABPersonModificationDateProperty) continue;
    auto current = into.copyValue(property);
    if (!current) {
      if (into.setValue(property, value)) return false;
      continue;
    }
    const auto* incoming = std::get_if<MultiValue>(&value);
    auto* existing = std::get_if<MultiValue>(&*current);
    if (!incoming || !existing) continue;
    bool grew = false;
    for (const auto& entry : incoming->entries()) {
      const auto& have = existing->entries();
      if (std::find(have.begin(), have.end(), entry) != have.end()) continue;
      existing->addValueAndLabel(entry.value, entry.label);
      grew = true;
    }
    if (grew && into.setValue(property, std::move(*existing))) return false;
  }
  if (!into.hasImageData()) {
    if (auto photo = from.copyImageData()) into.setImageData(std::move(*photo));
  }
  return true;
}

}  // namespace

UnknownPersonViewController::UnknownPersonViewController() { setTitle("Info"); }

std::shared_ptr<AddressBook> UnknownPersonViewController::bookForAdding() {
  if (!addressBook_) addressBook_ = AddressBook::create();
  return addressBook_;
}

bool UnknownPersonViewController::createNewContact() {
  if (!allowsAddingToAddressBook_ || !displayedPerson_) return false;
  auto book = bookForAdding();
  if (!book || book->addRecord(displayedPerson_)) return false;
  if (book->save()) {
    book->removeRecord(displayedPerson_);
    return false;
  }
  resolve(displayedPerson_);
  return true;
}

bool UnknownPersonViewController::addToExistingContact(RecordID existingRecordID) {
  if (!allowsAddingToAddressBook_ || !displayedPerson_) return false;
  auto book = bookForAdding();
  auto existing = book ? book->personWithRecordID(existingRecordID) : nullptr;
  if (!existing || existing == displayedPerson_) return false;
  if (!merge(*displayedPerson_, *existing) || book->save()) {
    book->revert();
    return false;
  }
  resolve(existing);
  return true;
}

void UnknownPersonViewController::cancel() { resolve(nullptr); }

bool UnknownPersonViewController::touchValue(PropertyID property, std::size_t identifier) {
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
  if (auto delegate = unknownPersonViewDelegate()) delegate->didResolveToPerson(*this, person);
}

}  // namespace platform::addressbook
