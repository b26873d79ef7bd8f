#include "mendaro/results/AddContactAction.h"

#include <utility>

#include "platform/foundation/Bundle.h"

namespace mendaro {

AddContactAction::AddContactAction(std::shared_ptr<platform::addressbook::Person> person)
    : currentPerson_(std::move(person)) {}

std::shared_ptr<AddContactAction> AddContactAction::actionWithPerson(
    std::shared_ptr<platform::addressbook::Person> person) {
  return std::make_shared<AddContactAction>(std::move(person));
}

std::string AddContactAction::title() const { return platform::foundation::localizedString("AddContactAction title"); }

void AddContactAction::performActionWithController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                                   bool) {
  addContactWithController(controller);
}

void AddContactAction::addContactWithController(const std::shared_ptr<platform::ui::ViewController>& controller) {
  // The person screen is pushed from here once the screens' platform exists; until
  // then the action only remembers where it was run from.
  viewController_ = controller;
}

}  // namespace mendaro
