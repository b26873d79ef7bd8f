#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mendaro/results/cards/PersonDictionary.h"
#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/Person.h"
#include "platform/foundation/StringEncoding.h"

namespace mendaro {

// Converts contacts between address-book person records, person dictionaries and the
// contact-card texts: MECARD, MEMORY and our own vCard 2.1. Class-level operations only.
class ContactConverter {
 public:
  ContactConverter() = delete;

  // Person record <-> person dictionary.
  static PersonDictionary personToDictionary(const platform::addressbook::Person& person);
  // None when the address book refuses a value; no half-filled record escapes.
  static std::shared_ptr<platform::addressbook::Person> createPersonFromDictionary(const PersonDictionary& dictionary);
  static void copyProperty(platform::addressbook::PropertyID property, const platform::addressbook::Person& person,
                           PersonDictionary& dictionary);
  // None when the multi-value has no entries.
  static std::optional<MultiValueMap> dictionaryFromMultiValueProperty(const platform::addressbook::MultiValue& values);
  // None for an empty map.
  static std::optional<platform::addressbook::MultiValue> multiValuePropertyFromDictionary(const MultiValueMap& map);

  // The compact card texts.
  static std::string mecardFromDictionary(const PersonDictionary& dictionary);
  static std::string memoryFromDictionary(const PersonDictionary& dictionary, std::optional<std::string_view> memory);

  // Our own vCard 2.1 text and its reader.
  static std::string vCardStringFromDictionary(const PersonDictionary& dictionary,
                                               platform::foundation::StringEncoding encoding, bool isOutputPhoto);
  static std::vector<std::uint8_t> vCardFromDictionary(const PersonDictionary& dictionary,
                                                       platform::foundation::StringEncoding encoding,
                                                       bool isOutputPhoto);
  static std::vector<std::uint8_t> vCardFromDictionary(const PersonDictionary& dictionary,
                                                       platform::foundation::StringEncoding encoding);
  static std::vector<PersonDictionary> vCardToDictArray(std::string_view text);
};

}  // namespace mendaro
