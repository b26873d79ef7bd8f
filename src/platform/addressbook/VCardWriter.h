#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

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

  // Null records are skipped. Keeping the bookkeeping, a record read from the address
  // book's file (Person::vCardSource) is written as its card was read when its values are
  // as they were read, and otherwise as a 3.0 card that carries the card's lines of every
  // value it did not change and every line it has no place for.
  static std::string write(std::span<const std::shared_ptr<Person>> people, Bookkeeping bookkeeping);

  // A parameter value as a 3.0 line holds it: quoted when it holds a separator, with the
  // caret escapes (^' ^n ^^) for quotes, line breaks and carets.
  static std::string parameterValue(std::string_view text);
};

}  // namespace platform::addressbook
