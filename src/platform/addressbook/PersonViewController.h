#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/addressbook/Person.h"
#include "platform/foundation/URL.h"
#include "platform/ui/ViewController.h"

namespace platform::addressbook {

class PersonViewController;

class PersonViewDelegate {
 public:
  virtual ~PersonViewDelegate() = default;
  // A person touched a value (the entry at `identifier` of a multi-value); answering
  // false keeps the screen from calling, writing or opening it.
  virtual bool shouldPerformDefaultActionForPerson(PersonViewController& /*screen*/,
                                                   const std::shared_ptr<Person>& /*person*/, PropertyID /*property*/,
                                                   std::size_t /*identifier*/) {
    return true;
  }
};

// The system's card of a contact: its values, and with editing allowed an Edit button.
// Touching a phone number, an e-mail address or a web address hands the matching link
// to the system unless the delegate says no.
class PersonViewController : public ui::ViewController {
 public:
  PersonViewController();

  const std::shared_ptr<Person>& displayedPerson() const { return displayedPerson_; }
  void setDisplayedPerson(std::shared_ptr<Person> person) { displayedPerson_ = std::move(person); }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

  // Not kept.
  std::shared_ptr<PersonViewDelegate> personViewDelegate() const { return delegate_.lock(); }
  void setPersonViewDelegate(std::weak_ptr<PersonViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // A person's touch on a value; answers whether a link went to the system. Nothing for
  // a value the person does not have.
  bool touchValue(PropertyID property, std::size_t identifier = 0);

  // The link a touch on the value hands to the system: "tel:" with the number's dialable
  // characters, "mailto:" with the address, or the web address itself; none for other
  // values and for an entry the person does not have.
  static std::optional<foundation::URL> defaultActionLink(const Person& person, PropertyID property,
                                                          std::size_t identifier);

  void viewWillAppear(bool animated) override;

 private:
  std::shared_ptr<Person> displayedPerson_;
  bool allowsEditing_ = false;
  std::weak_ptr<PersonViewDelegate> delegate_;
};

}  // namespace platform::addressbook
