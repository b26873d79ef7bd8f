/*
 * Shows a person in the platform's unknown-person screen so the user can add it to the address
 * book, and acts as that screen's delegate. Once a contact is made or merged, it returns to the
 * controller it started from on the next run-loop turn. The controller is held weakly, and any
 * alert button but cancel restarts the flow from it.
 */
#include "mendaro/results/actions/AddContactAction.h"

#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"

namespace mendaro {

namespace ab = platform::addressbook;

AddContactAction::AddContactAction(std::shared_ptr<ab::Person> person) : currentPerson_(std::move(person)) {}

std::shared_ptr<AddContactAction> AddContactAction::actionWithPerson(std::shared_ptr<ab::Person> person) {
  return std::make_shared<AddContactAction>(std::move(person));
}

std::string AddContactAction::title() const { return platform::foundation::localizedString("AddContactAction title"); }

void AddContactAction::performActionWithController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                                   bool) {
  addContactWithController(controller);
}

void AddContactAction::addContactWithController(const std::shared_ptr<platform::ui::ViewController>& controller) {
  // Actions and adding are both switched on. The delegate link is weak, so the screen does not
  // keep the action alive.
  auto screen = std::make_shared<ab::UnknownPersonViewController>();
  screen->setDisplayedPerson(currentPerson_);
  screen->setAllowsActions(true);
  screen->setAllowsAddingToAddressBook(true);
  screen->setUnknownPersonViewDelegate(
      std::weak_ptr<ab::UnknownPersonViewDelegate>(std::static_pointer_cast<AddContactAction>(shared_from_this())));
  viewController_ = controller;
  // The controller is remembered before the push, even when there is no navigation controller, so
  // that dismissal can later pop back to it.
  platform::ui::NavigationController::push(controller ? controller->navigationController() : nullptr, screen, true);
}

void AddContactAction::didResolveToPerson(ab::UnknownPersonViewController& screen,
                                          const std::shared_ptr<ab::Person>& person) {
  if (!person) return;
  // The screen's own tap is still running: it goes on the next turn.
  auto self = std::static_pointer_cast<AddContactAction>(shared_from_this());
  auto shown = std::static_pointer_cast<ab::UnknownPersonViewController>(screen.shared_from_this());
  // The lambda holds the action and the screen strongly, so both live until the dismissal runs.
  platform::foundation::RunLoop::main().performAfterDelay(
      0, [self = std::move(self), shown = std::move(shown)] { self->dismissUnknownPersonViewController(shown); });
}

void AddContactAction::dismissUnknownPersonViewController(const std::shared_ptr<ab::UnknownPersonViewController>&) {
  // If the controller is gone or has no navigation controller, nothing is popped, but the
  // reference is still cleared.
  if (auto controller = viewController_.lock()) {
    if (auto navigation = controller->navigationController()) navigation->popToViewController(controller, true);
  }
  viewController_.reset();
}

void AddContactAction::clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) {
  if (buttonIndex != alert.cancelButtonIndex()) addContactWithController(viewController_.lock());
}

}  // namespace mendaro
