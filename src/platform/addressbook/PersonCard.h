#pragma once

#include <string>
#include <vector>

#include "platform/addressbook/Person.h"

namespace platform::addressbook {

// What the system's card screens show of a record: the name at the top and, under it,
// every value the record holds, each with the label the card gives it. Record keeping
// (the creation and change dates, the kind) is not shown, nor the photo, which the
// screens show as a picture of its own.
class PersonCard {
 public:
  struct Field {
    // What kind of value, with the entry's label in brackets: "phone (mobile)".
    std::string label;
    // The value as the card shows it; an address or a note may run over several lines.
    std::string value;
    bool operator==(const Field&) const = default;
  };

  PersonCard() = delete;

  // The prefix, first, middle and last names and the suffix, in reading order; the
  // company for a record without names; empty without either.
  static std::string name(const Person& person);
  // The card's values top to bottom: the phonetic name, nickname, job title, department
  // and company (unless it stands as the name), then phones, e-mail and web addresses,
  // postal addresses (street lines, then city, state and postal code, then country),
  // birthday, other dates, related names, instant messaging, social profiles and the
  // note. Dates show in the device's long date style.
  static std::vector<Field> fields(const Person& person);
};

}  // namespace platform::addressbook
