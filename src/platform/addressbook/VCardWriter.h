#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/addressbook/Person.h"

namespace platform::addressbook {

// Writes person records as vCard 3.0 cards in UTF-8, with CRLF line ends and lines
// folded at 75 octets.
class VCardWriter {
 public:
  // Whether the cards carry the address book's bookkeeping (record id, creation and
  // modification dates) and the lines of other programs that the records keep
  // (Person::unmodelledVCardLines), which only the address book's own file holds.
  enum class Bookkeeping { Leave, Keep };

  VCardWriter() = delete;

  // Null records are skipped.
  static std::string write(std::span<const std::shared_ptr<Person>> people, Bookkeeping bookkeeping);
};

}  // namespace platform::addressbook
