#include "platform/addressbook/PeoplePickerNavigationController.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "platform/addressbook/PersonViewController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace platform::addressbook {

namespace {

std::string textOf(const Person& person, PropertyID property) {
  const auto value = person.copyValue(property);
  const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text ? *text : std::string();
}

std::pair<std::string, std::string> nameInOrder(const Person& person) {
  auto first = textOf(person, kABPersonFirstNameProperty);
  auto last = textOf(person, kABPersonLastNameProperty);
  if (AddressBook::sortOrdering() == AddressBook::SortOrdering::ByLastName) std::swap(first, last);
  return {std::move(first), std::move(last)};
}

}  // namespace

std::shared_ptr<PeoplePickerNavigationController> PeoplePickerNavigationController::create() {
  auto picker = std::make_shared<PeoplePickerNavigationController>();
  auto list = std::make_shared<ui::ViewController>();
  list->setTitle("All Contacts");
  list->navigationItem().setRightBarButtonItem(
      ui::BarButtonItem::withSystemItem(ui::BarButtonItem::SystemItem::Cancel,
                                        ui::BarButtonItem::action(picker, &PeoplePickerNavigationController::cancel)));
  picker->setViewControllers({list}, false);
  return picker;
}

const std::shared_ptr<AddressBook>& PeoplePickerNavigationController::addressBook() {
  if (!addressBook_) addressBook_ = AddressBook::create();
  return addressBook_;
}

std::string PeoplePickerNavigationController::displayName(const Person& person) {
  const auto [first, second] = nameInOrder(person);
  if (first.empty() && second.empty()) return textOf(person, kABPersonOrganizationProperty);
  if (first.empty() || second.empty()) return first + second;
  return first + " " + second;
}

std::vector<std::shared_ptr<Person>> PeoplePickerNavigationController::people() {
  const auto& book = addressBook();
  if (!book) return {};
  auto people = book->people();
  const auto key = [](const Person& person) {
    auto [first, second] = nameInOrder(person);
    if (first.empty() && second.empty()) first = textOf(person, kABPersonOrganizationProperty);
    return std::pair(foundation::lowercased(first), foundation::lowercased(second));
  };
  std::stable_sort(people.begin(), people.end(), [&key](const auto& a, const auto& b) { return key(*a) < key(*b); });
  return people;
}

std::vector<std::string> PeoplePickerNavigationController::displayedNames() {
  std::vector<std::string> names;
  for (const auto& person : people()) names.push_back(displayName(*person));
  return names;
}

bool PeoplePickerNavigationController::selectPerson(RecordID recordID) {
  for (const auto& person : people()) {
    if (person->recordID() == recordID) return select(person);
  }
  return false;
}

bool PeoplePickerNavigationController::selectPersonNamed(std::string_view name) {
  for (const auto& person : people()) {
    if (displayName(*person) == name) return select(person);
  }
  return false;
}

bool PeoplePickerNavigationController::select(const std::shared_ptr<Person>& person) {
  auto keep = shared_from_this();
  if (auto delegate = peoplePickerDelegate();
      delegate && !delegate->shouldContinueAfterSelectingPerson(*this, person)) {
    return true;
  }
  auto card = std::make_shared<PersonViewController>();
  card->setDisplayedPerson(person);
  pushViewController(card, true);
  return true;
}

void PeoplePickerNavigationController::cancel() {
  auto keep = shared_from_this();
  if (auto delegate = peoplePickerDelegate()) delegate->peoplePickerNavigationControllerDidCancel(*this);
}

}  // namespace platform::addressbook
