/*
 * Turns a saved contact into an entry of the application's outcome record, labelled with the name
 * the contact list would show.
 */
#include "platform/addressbook/ContactOutcome.h"

#include <string>

#include "platform/addressbook/PeoplePickerNavigationController.h"
#include "platform/ui/Application.h"

namespace platform::addressbook {

void tellContactSaved(const char* what, const Person& person) {
  auto name = PeoplePickerNavigationController::displayName(person);
  // A contact with no displayable name still gets a readable label.
  if (name.empty()) name = "(no name)";
  ui::Application::sharedApplication().recordOutcome(what, std::move(name));
}

}  // namespace platform::addressbook
