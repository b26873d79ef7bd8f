// The address book's vCard import, and its own file: the text read as a vCard
// exchange and as "AddressBook.vcf" in the data folder, a contact added, the book saved.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/Person.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvix::fuzz::dataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::addressbook;
  platform::foundation::Log::Capture quiet;
  const auto people = createPeopleWithVCardRepresentation(korvix::fuzz::textOf(data, size));
  (void)createVCardRepresentation(people);

  korvix::fuzz::clearDataFolder();
  korvix::fuzz::writeFile(korvix::fuzz::dataFolder() / "AddressBook.vcf", std::span(data, size));
  const auto book = AddressBook::create();
  if (!book) return 0;
  auto added = Person::create();
  (void)added->setValue(kABPersonFirstNameProperty, std::string("Added"));
  (void)book->addRecord(added);
  (void)book->save();
  return 0;
}
