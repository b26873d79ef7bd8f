#include "mendaro/results/parsers/MeCardParser.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "mendaro/results/cards/ContactCardReading.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/results/text/DoCoMoFieldParsing.h"
#include "platform/foundation/CalendarDay.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;

// "ADR:" holds seven comma-separated parts; the writer leaves parts 0 and 1 empty and
// puts the state before the city. The parts are cut at unescaped commas before their
// escapes are undone, so an escaped comma stays in its part. A value of fewer than three
// parts is an address written as free text and is kept whole as the street. An address
// without any text gives none.
std::optional<ab::Dictionary> addressFromValue(std::string_view raw) {
  using ContactCardReading::trimmedOfWhitespace;
  const auto parts = DoCoMoFieldParsing::unescapedParts(raw, ',');
  if (std::all_of(parts.begin(), parts.end(),
                  [](const std::string& part) { return trimmedOfWhitespace(part).empty(); })) {
    return std::nullopt;
  }
  if (parts.size() < 3) {
    const auto whole = DoCoMoFieldParsing::backslashUnescaped(raw);
    return ab::Dictionary{{std::string(ab::kABPersonAddressStreetKey), std::string(trimmedOfWhitespace(whole))}};
  }
  static constexpr std::string_view kKeys[] = {ab::kABPersonAddressStreetKey, ab::kABPersonAddressStateKey,
                                               ab::kABPersonAddressCityKey, ab::kABPersonAddressZIPKey,
                                               ab::kABPersonAddressCountryKey};
  ab::Dictionary address;
  for (std::size_t i = 0; i < std::size(kKeys) && 2 + i < parts.size(); ++i) {
    address.emplace(kKeys[i], parts[2 + i]);
  }
  return address;
}

// A name value is cut at its first unescaped comma; each side is then unescaped.
void readEscapedName(std::string_view raw, const ContactCardReading::NameProperties& names,
                     PersonDictionary& dictionary) {
  using DoCoMoFieldParsing::backslashUnescaped;
  if (const auto cut = DoCoMoFieldParsing::findUnescaped(raw, ',')) {
    ContactCardReading::readNameParts(backslashUnescaped(raw.substr(0, *cut)),
                                      backslashUnescaped(raw.substr(*cut + 1)), names, dictionary);
  } else {
    ContactCardReading::readNameParts(std::nullopt, backslashUnescaped(raw), names, dictionary);
  }
}

}  // namespace

std::shared_ptr<ParsedResult> MeCardParser::parsedResultForString(std::string_view text) {
  using DoCoMoFieldParsing::fieldsWithPrefix;
  using DoCoMoFieldParsing::fieldWithPrefix;
  using namespace ContactCardReading;

  if (text.find("MECARD:") == std::string_view::npos) return nullptr;
  // "N:" is found anywhere and the last one wins, so a later value holding "N:" (a note
  // "ATTN:Bob;") replaces the name. Known and kept: every card field is found this way.
  const auto name = DoCoMoFieldParsing::rawFieldWithPrefix(text, "N:");
  if (!name) return nullptr;

  PersonDictionary dictionary;
  readEscapedName(*name, kNames, dictionary);
  if (const auto sound = DoCoMoFieldParsing::rawFieldWithPrefix(text, "SOUND:")) {
    readEscapedName(*sound, kPhoneticNames, dictionary);
  }
  if (auto note = fieldWithPrefix(text, "NOTE:"))
    dictionary.insert_or_assign(ab::kABPersonNoteProperty, std::move(*note));
  if (auto org = fieldWithPrefix(text, "ORG:")) {
    dictionary.insert_or_assign(ab::kABPersonOrganizationProperty, std::move(*org));
  }
  if (auto title = fieldWithPrefix(text, "TITLE:")) {
    dictionary.insert_or_assign(ab::kABPersonJobTitleProperty, std::move(*title));
  }
  if (const auto birthday = fieldWithPrefix(text, "BDAY:")) {
    // The first moment of that day on the device, also where the zone skips its midnight;
    // anything but eight digits is left out.
    if (const auto day = platform::foundation::CalendarDay::fromBasicString(*birthday)) {
      dictionary.insert_or_assign(ab::kABPersonBirthdayProperty, day->start());
    }
  }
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
  std::vector<ab::Dictionary> addresses;
  for (const auto value : DoCoMoFieldParsing::rawFieldsWithPrefix(text, "ADR:")) {
    if (auto address = addressFromValue(value)) addresses.push_back(std::move(*address));
  }
  if (!addresses.empty()) {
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
