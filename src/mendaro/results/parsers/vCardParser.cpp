#include "mendaro/results/parsers/vCardParser.h"

#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/Log.h"

namespace mendaro {

std::shared_ptr<ParsedResult> vCardParser::parsedResultForString(std::string_view text) {
  namespace addressbook = platform::addressbook;
  // Texts are UTF-8 already. Most texts hold no vCard, so the address book is opened
  // only once the import has found a person.
  const auto people = addressbook::createPeopleWithVCardRepresentation(text);
  if (people.empty()) return nullptr;
  const auto& person = people.front();

  // The imported person belongs to no address book; make sure the device's book does
  // not keep it either. A book that cannot be opened (its file unreadable) fails the
  // removal like any other error.
  const auto book = addressbook::AddressBook::create();
  int saved = 0;
  auto error = book ? book->removeRecord(person) : addressbook::Error{"the address book cannot be opened"};
  if (!error) {
    error = book->save();
    saved = error ? 0 : 1;
  }
  if (error)
    platform::foundation::Log::write("+[vCardParser parsedResultForString:]", std::to_string(saved) + ", Remove Error");

  auto result = std::make_shared<BusinessCardParsedResult>();
  result->setCurrentPerson(person);
  return result;
}

namespace {
const ParserLoader<vCardParser> kLoad;
}

}  // namespace mendaro
