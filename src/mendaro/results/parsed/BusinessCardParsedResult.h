#pragma once

#include <memory>
#include <string>

#include "mendaro/results/parsed/ParsedResult.h"
#include "platform/addressbook/Person.h"

namespace mendaro {

// A contact card (vCard, MECARD or MEMORY) read into a person record that is not in
// the address book; it offers to add the contact.
class BusinessCardParsedResult : public ParsedResult {
 public:
  BusinessCardParsedResult() = default;

  // None when the card reader could not make a record of what it read.
  const std::shared_ptr<platform::addressbook::Person>& currentPerson() const { return currentPerson_; }
  void setCurrentPerson(std::shared_ptr<platform::addressbook::Person> person) { currentPerson_ = std::move(person); }

  static std::string classTypeName();
  std::string typeName() const override { return classTypeName(); }
  // One line per name, organisation, date, note, phone, e-mail, address and web
  // address, each ending in CR LF; empty without a record.
  std::string stringForDisplay() const override;
  std::shared_ptr<const platform::graphics::Image> icon() const override;

 protected:
  // The add-contact action, when there is a record to add.
  void populateActions(ActionList& actions) override;

 private:
  std::shared_ptr<platform::addressbook::Person> currentPerson_;
};

}  // namespace mendaro
