/*
 * Builds the contact picker as a navigation stack of PickerTableScreen tables: a groups screen
 * with one All Contacts row, under the list of people, both set at once by showGroupsAndList. Each
 * screen reads its row titles again from a callback each time it appears, and passes a tapped
 * row's index back to the picker, which it holds only weakly. The list's rows come from people(),
 * the book's people sorted by a lower-cased name key under the current sort ordering. Every
 * selection goes through select(), which asks the delegate before pushing a PersonViewController
 * card.
 */
#include "platform/addressbook/PeoplePickerNavigationController.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

#include "platform/addressbook/PersonViewController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Label.h"

namespace platform::addressbook {

namespace {

// Answers empty text both when the property has no value and when it holds something other than a
// string.
std::string textOf(const Person& person, PropertyID property) {
  const auto value = person.copyValue(property);
  const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text ? *text : std::string();
}

std::pair<std::string, std::string> nameInOrder(const Person& person) {
  auto first = textOf(person, kABPersonFirstNameProperty);
  auto last = textOf(person, kABPersonLastNameProperty);
  // Under last-name ordering the pair becomes (last, first), so both the sort key and the
  // displayed line lead with the surname.
  if (AddressBook::sortOrdering() == AddressBook::SortOrdering::ByLastName) std::swap(first, last);
  return {std::move(first), std::move(last)};
}

// A screen of the picker: a plain table of titled rows, with the picker's Cancel button
// put on whenever it comes on screen. The rows are read again each time.
class PickerTableScreen : public ui::TableViewController {
 public:
  static constexpr const char* kRowIdentifier = "PickerRow";

  PickerTableScreen(std::string title, std::weak_ptr<PeoplePickerNavigationController> picker,
                    std::function<std::vector<std::string>()> rows, std::function<void(std::size_t)> selected)
      : picker_(std::move(picker)), rows_(std::move(rows)), selected_(std::move(selected)) {
    setTitle(std::move(title));
  }

  void viewWillAppear(bool animated) override {
    // Titles are recomputed before the table reloads, so it never shows rows from an earlier
    // appearance.
    titles_ = rows_();
    if (isViewLoaded()) tableView()->reloadData();
    ui::TableViewController::viewWillAppear(animated);
    std::shared_ptr<PeoplePickerNavigationController> picker = picker_.lock();
    // With the picker gone, the Cancel button is still shown, with an empty action.
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withSystemItem(
        ui::BarButtonItem::SystemItem::Cancel,
        picker ? ui::BarButtonItem::action(picker, &PeoplePickerNavigationController::cancel)
               : ui::BarButtonItem::Action()));
  }

  int numberOfRowsInSection(ui::TableView& /*tableView*/, int /*section*/) override {
    return static_cast<int>(titles_.size());
  }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override {
    // Only the rows in view have cells: a long address book costs no more than a screenful.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kRowIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kRowIdentifier);
    cell->textLabel()->setText(titles_.at(static_cast<std::size_t>(indexPath.row)));
    return cell;
  }
  bool canEditRowAtIndexPath(ui::TableView& /*tableView*/, const ui::IndexPath& /*indexPath*/) override {
    return false;
  }
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The selection callback may push screens; keep holds this screen alive until it returns.
    auto keep = shared_from_this();
    selected_(static_cast<std::size_t>(indexPath.row));
  }

 private:
  std::weak_ptr<PeoplePickerNavigationController> picker_;
  std::function<std::vector<std::string>()> rows_;
  std::function<void(std::size_t)> selected_;
  std::vector<std::string> titles_;
};

}  // namespace

std::shared_ptr<PeoplePickerNavigationController> PeoplePickerNavigationController::create() {
  auto picker = std::make_shared<PeoplePickerNavigationController>();
  picker->showGroupsAndList();
  return picker;
}

void PeoplePickerNavigationController::showGroupsAndList() {
  const std::weak_ptr<PeoplePickerNavigationController> weak =
      std::static_pointer_cast<PeoplePickerNavigationController>(shared_from_this());
  auto groups = std::make_shared<PickerTableScreen>(
      kGroupsTitle, weak, [] { return std::vector<std::string>{kAllContactsTitle}; },
      [weak](std::size_t) {
        if (auto picker = weak.lock()) picker->showAllContacts(true);
      });
  // Both screens are set without animation, so the picker opens on the list with Groups one step
  // back.
  setViewControllers({groups, makeList()}, false);
}

std::shared_ptr<ui::ViewController> PeoplePickerNavigationController::makeList() {
  const std::weak_ptr<PeoplePickerNavigationController> weak =
      std::static_pointer_cast<PeoplePickerNavigationController>(shared_from_this());
  return std::make_shared<PickerTableScreen>(
      kAllContactsTitle, weak,
      [weak] {
        auto picker = weak.lock();
        if (!picker) return std::vector<std::string>{};
        // Dropping a book the picker opened itself makes addressBook() open the device's book
        // afresh, so the list shows changes made since. A book given through setAddressBook is
        // kept.
        if (!picker->bookGiven_) picker->addressBook_.reset();
        return picker->displayedNames();
      },
      [weak](std::size_t row) {
        auto picker = weak.lock();
        if (!picker) return;
        // The row as the list showed it; the book may have changed under it since.
        const auto people = picker->people();
        if (row < people.size()) picker->select(people[row]);
      });
}

void PeoplePickerNavigationController::showAllContacts(bool animated) { pushViewController(makeList(), animated); }

const std::shared_ptr<AddressBook>& PeoplePickerNavigationController::addressBook() {
  if (!addressBook_) addressBook_ = AddressBook::create();
  return addressBook_;
}

std::string PeoplePickerNavigationController::displayName(const Person& person) {
  const auto [first, second] = nameInOrder(person);
  // For example, first "Ann" with no last name shows "Ann"; both names show "Ann Lee", or "Lee
  // Ann" under last-name ordering. With neither name, the organisation is shown, which may be
  // empty.
  if (first.empty() && second.empty()) return textOf(person, kABPersonOrganizationProperty);
  if (first.empty() || second.empty()) return first + second;
  return first + " " + second;
}

std::vector<std::shared_ptr<Person>> PeoplePickerNavigationController::people() {
  const auto& book = addressBook();
  // A book that cannot be opened yields an empty list.
  if (!book) return {};
  auto people = book->people();
  const auto key = [](const Person& person) {
    auto [first, second] = nameInOrder(person);
    // The organisation takes the key's first slot, so a company sorts among people by its name.
    if (first.empty() && second.empty()) first = textOf(person, kABPersonOrganizationProperty);
    return std::pair(foundation::lowercased(first), foundation::lowercased(second));
  };
  // stable_sort keeps the book's own order among equal keys, such as "Ann Lee" and "ann lee".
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
    // Matches the whole line exactly; with duplicate lines, the first in listing order is chosen.
    if (displayName(*person) == name) return select(person);
  }
  return false;
}

bool PeoplePickerNavigationController::select(const std::shared_ptr<Person>& person) {
  auto keep = shared_from_this();
  // With no delegate, or one that agrees, the card is pushed. A refusal still answers true, as a
  // matching row was found.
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
  // Without a delegate, Cancel does nothing.
  if (auto delegate = peoplePickerDelegate()) delegate->peoplePickerNavigationControllerDidCancel(*this);
}

}  // namespace platform::addressbook
