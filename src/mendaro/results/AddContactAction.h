#pragma once

#include <memory>
#include <string>

#include "mendaro/results/ResultAction.h"
#include "platform/addressbook/Person.h"

namespace mendaro {

// Offers to add a contact that is not in the address book yet: the person screen lets
// the user add it or merge it with an existing contact. It never asks for confirmation.
class AddContactAction : public ResultAction {
 public:
  explicit AddContactAction(std::shared_ptr<platform::addressbook::Person> person);
  static std::shared_ptr<AddContactAction> actionWithPerson(std::shared_ptr<platform::addressbook::Person> person);

  std::string title() const override;
  // Runs at once, whatever `shouldConfirm` says.
  void performActionWithController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                   bool shouldConfirm) override;
  // Keeps the controller that ran the action, to return to it once the contact is added.
  void addContactWithController(const std::shared_ptr<platform::ui::ViewController>& controller);

  const std::shared_ptr<platform::addressbook::Person>& currentPerson() const { return currentPerson_; }
  const std::shared_ptr<platform::ui::ViewController>& viewController() const { return viewController_; }

 private:
  std::shared_ptr<platform::ui::ViewController> viewController_;
  std::shared_ptr<platform::addressbook::Person> currentPerson_;
};

}  // namespace mendaro
