#pragma once

namespace platform::addressbook {

class Person;

// What a contact screen's save left in the device's address book, for the application's
// record of what is left behind (ui::Application::recordOutcome).
inline constexpr const char* kContactAdded = "contact added";
inline constexpr const char* kAddedToContact = "added to contact";

// Records that `person` was saved as `what`, by the name the contact list shows.
void tellContactSaved(const char* what, const Person& person);

}  // namespace platform::addressbook
