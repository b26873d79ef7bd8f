#pragma once

#include <memory>
#include <string>

#include "mendaro/results/actions/ResultAction.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/UnknownPersonViewController.h"
#include "platform/ui/AlertView.h"

namespace mendaro {

// Offers to add a contact that is not in the address book yet: the person screen lets
// the user add it or merge it with an existing contact. It never asks for confirmation.
class AddContactAction : public ResultAction,
                         public platform::addressbook::UnknownPersonViewDelegate,
                         public platform::ui::AlertViewDelegate {
 public:
  explicit AddContactAction(std::shared_ptr<platform::addressbook::Person> person);
  static std::shared_ptr<AddContactAction> actionWithPerson(std::shared_ptr<platform::addressbook::Person> person);

  std::string title() const override;
  // Runs at once, whatever `shouldConfirm` says. The action must be owned by a shared_ptr.
  void performActionWithController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                   bool shouldConfirm) override;
  // Pushes the person screen on the controller's navigation controller (nothing without
  // one) and remembers the controller, to return to it once the contact is added.
  void addContactWithController(const std::shared_ptr<platform::ui::ViewController>& controller);

  // A contact made or merged: back to the controller on the next turn. None: the screen stays.
  void didResolveToPerson(platform::addressbook::UnknownPersonViewController& screen,
                          const std::shared_ptr<platform::addressbook::Person>& person) override;
  // Pops back to the remembered controller and forgets it.
  void dismissUnknownPersonViewController(
      const std::shared_ptr<platform::addressbook::UnknownPersonViewController>& screen);

  // Any button but cancel runs the action again from the remembered controller.
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

  const std::shared_ptr<platform::addressbook::Person>& currentPerson() const { return currentPerson_; }
  // Not kept: the result screen holds the result, which holds this action.
  const std::weak_ptr<platform::ui::ViewController>& viewController() const { return viewController_; }

 private:
  std::weak_ptr<platform::ui::ViewController> viewController_;
  std::shared_ptr<platform::addressbook::Person> currentPerson_;
};

}  // namespace mendaro
