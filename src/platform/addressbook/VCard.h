#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/addressbook/Person.h"

// Person records to and from vCard texts, as the address book exchanges them.
namespace platform::addressbook {

// One new person (belonging to no address book) for each BEGIN:VCARD ... END:VCARD in
// the text, in order. Reads vCard 2.1, 3.0 and 4.0 as address books and phones write
// them; a card whose END is missing runs to the end of the text, and a card that holds
// nothing but its VERSION gives no person. Properties the record has no place for are
// left out. A text without a vCard gives no people.
std::vector<std::shared_ptr<Person>> createPeopleWithVCardRepresentation(std::string_view bytes);

// The people as vCard 3.0 cards in UTF-8, with CRLF line ends and lines folded at 75
// octets. Reading the text back gives equal records, except that an entry without a
// label comes back labelled kABOtherLabel, that empty texts and empty multi-values are
// left out, that dates are days (a birthday comes back at its day's midnight), and that
// the creation and modification dates, the address book's bookkeeping, are not written.
std::string createVCardRepresentation(const std::vector<std::shared_ptr<Person>>& people);

}  // namespace platform::addressbook
