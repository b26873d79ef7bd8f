#include "platform/addressbook/VCard.h"

#include "platform/addressbook/VCardReader.h"
#include "platform/addressbook/VCardWriter.h"

namespace platform::addressbook {

std::vector<std::shared_ptr<Person>> createPeopleWithVCardRepresentation(std::string_view bytes) {
  std::vector<std::shared_ptr<Person>> people;
  // The bookkeeping of the address book's own file means nothing in a card from elsewhere.
  for (auto& card : VCardReader::read(bytes)) people.push_back(std::move(card.person));
  return people;
}

std::string createVCardRepresentation(const std::vector<std::shared_ptr<Person>>& people) {
  return VCardWriter::write(people, VCardWriter::Bookkeeping::Leave);
}

}  // namespace platform::addressbook
