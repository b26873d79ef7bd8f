/*
 * Turns a MECARD text into a business-card result. Each known field is pulled out with the
 * semicolon-field reader and written into a person dictionary under the address-book property
 * keys. The dictionary is then converted into the person that the result carries. Single fields
 * take the last value found; list fields take every value in text order. A text without "MECARD:"
 * or without a name gives no result, so the next parser in the chain can try it.
 */
#include "mendaro/results/MeCardParser.h"

#include <string>
#include <vector>

#include "mendaro/results/BusinessCardParsedResult.h"
#include "mendaro/results/ContactCardReading.h"
#include "mendaro/results/ContactConverter.h"
#include "mendaro/results/DoCoMoFieldParsing.h"
#include "platform/foundation/DateFormatter.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;

// "ADR:" holds seven comma-separated parts; the writer leaves parts 0 and 1 empty and
// puts the state before the city.
ab::Dictionary addressFromParts(std::string_view value) {
  // Splits at every comma and keeps empty parts: "a,,b" gives three parts, and a value with no
  // comma gives one.
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto comma = value.find(',', start);
    parts.push_back(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  static constexpr std::string_view kKeys[] = {ab::kABPersonAddressStreetKey, ab::kABPersonAddressStateKey,
                                               ab::kABPersonAddressCityKey, ab::kABPersonAddressZIPKey,
                                               ab::kABPersonAddressCountryKey};
  ab::Dictionary address;
  // Parts 2 to 6 map to the five keys in turn; missing parts leave their keys out, and parts past
  // 6 are dropped. For ",,1 Main St,CA,Springfield,12345,US" the street is "1 Main St", the state
  // "CA" and the city "Springfield".
  for (std::size_t i = 0; i < std::size(kKeys) && 2 + i < parts.size(); ++i) {
    address.emplace(kKeys[i], parts[2 + i]);
  }
  return address;
}

}  // namespace

std::shared_ptr<ParsedResult> MeCardParser::parsedResultForString(std::string_view text) {
  using DoCoMoFieldParsing::fieldsWithPrefix;
  using DoCoMoFieldParsing::fieldWithPrefix;
  using namespace ContactCardReading;

  if (text.find("MECARD:") == std::string_view::npos) return nullptr;
  // "N:" is found anywhere and the last one wins, so a later value holding "N:" (a note
  // "ATTN:Bob;") replaces the name. Known and kept: every card field is found this way.
  const auto name = fieldWithPrefix(text, "N:");
  if (!name) return nullptr;

  PersonDictionary dictionary;
  // The name value is split at commas into the name keys; SOUND fills the phonetic name keys the
  // same way.
  readName(*name, ",", kNames, dictionary);
  if (const auto sound = fieldWithPrefix(text, "SOUND:")) readName(*sound, ",", kPhoneticNames, dictionary);
  if (auto note = fieldWithPrefix(text, "NOTE:"))
    dictionary.insert_or_assign(ab::kABPersonNoteProperty, std::move(*note));
  if (auto org = fieldWithPrefix(text, "ORG:")) {
    dictionary.insert_or_assign(ab::kABPersonOrganizationProperty, std::move(*org));
  }
  if (auto title = fieldWithPrefix(text, "TITLE:")) {
    dictionary.insert_or_assign(ab::kABPersonJobTitleProperty, std::move(*title));
  }
  if (const auto birthday = fieldWithPrefix(text, "BDAY:")) {
    // Midnight of that day on the device; anything but eight digits is left out.
    if (const auto date = platform::foundation::DateFormatter("yyyyMMdd").dateFromString(*birthday)) {
      dictionary.insert_or_assign(ab::kABPersonBirthdayProperty, *date);
    }
  }
  // All TEL values go into one multi-value under the main phone label; the e-mails, URLs and
  // addresses below use the home label.
  if (auto phones = fieldsWithPrefix(text, "TEL:")) {
    dictionary.insert_or_assign(ab::kABPersonPhoneProperty,
                                multiValueMap(std::move(*phones), ab::kABPersonPhoneMainLabel));
  }
  if (auto emails = fieldsWithPrefix(text, "EMAIL:")) {
    dictionary.insert_or_assign(ab::kABPersonEmailProperty, multiValueMap(std::move(*emails), ab::kABHomeLabel));
  }
  if (auto urls = fieldsWithPrefix(text, "URL:")) {
    dictionary.insert_or_assign(ab::kABPersonURLProperty, multiValueMap(std::move(*urls), ab::kABHomeLabel));
  }
  if (const auto values = fieldsWithPrefix(text, "ADR:")) {
    std::vector<ab::Dictionary> addresses;
    // Each ADR value becomes its own address dictionary, in text order.
    for (const auto& value : *values) addresses.push_back(addressFromParts(value));
    dictionary.insert_or_assign(ab::kABPersonAddressProperty, multiValueMap(std::move(addresses), ab::kABHomeLabel));
  }

  auto result = std::make_shared<BusinessCardParsedResult>();
  result->setCurrentPerson(ContactConverter::createPersonFromDictionary(dictionary));
  return result;
}

namespace {
const ParserLoader<MeCardParser> kLoad;
}

}  // namespace mendaro
