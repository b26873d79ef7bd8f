/*
 * Converts between address-book person records and person dictionaries, and writes a dictionary as
 * MECARD and MEMORY texts. Records are copied property by property into dictionary values;
 * multi-valued properties become maps keyed by a three-digit position plus a label. The reverse
 * conversion rebuilds multi-values from those keys in ascending order. The card writers read the
 * dictionary through small lookups that yield empty text or nothing for absent or mistyped
 * entries, take at most a few entries per property, and escape each value.
 */
#include "mendaro/results/cards/ContactConverter.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include "mendaro/results/cards/ContactCardReading.h"
#include "mendaro/results/text/DoCoMoFieldParsing.h"
#include "platform/addressbook/Labels.h"
#include "platform/addressbook/Properties.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Regex.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::foundation::Date;

// The properties a person dictionary carries, in the order they are copied.
constexpr std::array<ab::PropertyID, 23> kCopiedProperties{
    ab::kABPersonFirstNameProperty,
    ab::kABPersonLastNameProperty,
    ab::kABPersonMiddleNameProperty,
    ab::kABPersonPrefixProperty,
    ab::kABPersonSuffixProperty,
    ab::kABPersonNicknameProperty,
    ab::kABPersonFirstNamePhoneticProperty,
    ab::kABPersonLastNamePhoneticProperty,
    ab::kABPersonMiddleNamePhoneticProperty,
    ab::kABPersonOrganizationProperty,
    ab::kABPersonJobTitleProperty,
    ab::kABPersonDepartmentProperty,
    ab::kABPersonBirthdayProperty,
    ab::kABPersonNoteProperty,
    ab::kABPersonEmailProperty,
    ab::kABPersonAddressProperty,
    ab::kABPersonDateProperty,
    ab::kABPersonKindProperty,
    ab::kABPersonPhoneProperty,
    ab::kABPersonInstantMessageProperty,
    ab::kABPersonURLProperty,
    ab::kABPersonRelatedNamesProperty,
    ab::kABPersonSocialProfileProperty,
};

// Positions in a multi-value map's keys have three digits.
constexpr std::size_t kMaxMultiValueEntries = 1000;
// This is the length of the position prefix that multiValueKey writes for positions below
// kMaxMultiValueEntries; labels are cut from keys after it.
constexpr std::size_t kPositionDigits = 3;

// Written as the country of an address map that has no country key; a country that is present but
// empty stays empty.
constexpr std::string_view kDefaultCountry = "United States";

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Spelt out for clang 14, which does not deduce an aggregate's arguments.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Only properties of these types and the multi-valued ones below are copied; properties of any
// other type are neither read into nor written from a dictionary.
bool isSingleValuedType(ab::PropertyType type) {
  return type == ab::kABStringPropertyType || type == ab::kABIntegerPropertyType || type == ab::kABDateTimePropertyType;
}

bool isMultiValuedType(ab::PropertyType type) {
  return type == ab::kABMultiStringPropertyType || type == ab::kABMultiDateTimePropertyType ||
         type == ab::kABMultiDictionaryPropertyType;
}

// A record's single value as a dictionary value; none for kinds a dictionary does not hold.
std::optional<PersonDictionaryValue> dictionaryValue(const ab::PropertyValue& value) {
  return std::visit(Overloaded{
                        [](const std::string& text) -> std::optional<PersonDictionaryValue> { return text; },
                        [](std::int64_t number) -> std::optional<PersonDictionaryValue> { return number; },
                        [](const Date& date) -> std::optional<PersonDictionaryValue> { return date; },
                        [](const auto&) -> std::optional<PersonDictionaryValue> { return std::nullopt; },
                    },
                    value);
}

// These are the kinds a multi-value entry can hold; a value of another kind is skipped by
// dictionaryFromMultiValueProperty, which leaves a gap in the positions.
std::optional<MultiValueEntry> entryValue(const ab::Value& value) {
  return std::visit(Overloaded{
                        [](const std::string& text) -> std::optional<MultiValueEntry> { return text; },
                        [](const Date& date) -> std::optional<MultiValueEntry> { return date; },
                        [](const ab::Dictionary& map) -> std::optional<MultiValueEntry> { return map; },
                        [](const auto&) -> std::optional<MultiValueEntry> { return std::nullopt; },
                    },
                    value);
}

// When a record value is rebuilt, the multi-value type is taken from the kind of the map's first
// entry.
ab::PropertyType multiValueTypeOf(const MultiValueEntry& value) {
  return std::visit(Overloaded{
                        [](const std::string&) { return ab::kABMultiStringPropertyType; },
                        [](const Date&) { return ab::kABMultiDateTimePropertyType; },
                        [](const ab::Dictionary&) { return ab::kABMultiDictionaryPropertyType; },
                    },
                    value);
}

ab::Value recordValue(const MultiValueEntry& value) {
  return std::visit([](const auto& v) -> ab::Value { return v; }, value);
}

// ---- reading a person dictionary for the card writers

std::string textAt(const PersonDictionary& dictionary, ab::PropertyID property) {
  // Missing entries and entries that are not text both read as empty text, so the writers emit
  // empty fields rather than fail.
  const auto it = dictionary.find(property);
  if (it == dictionary.end()) return {};
  const auto* text = std::get_if<std::string>(&it->second);
  return text ? *text : std::string();
}

// Unlike textAt, this tells an empty text apart from a missing one: an entry holding "" counts.
bool hasText(const PersonDictionary& dictionary, ab::PropertyID property) {
  const auto it = dictionary.find(property);
  return it != dictionary.end() && std::holds_alternative<std::string>(it->second);
}

const MultiValueMap* multiValueMapAt(const PersonDictionary& dictionary, ab::PropertyID property) {
  const auto it = dictionary.find(property);
  return it == dictionary.end() ? nullptr : std::get_if<MultiValueMap>(&it->second);
}

// Up to `limit` entries of one kind, in the map's own order; the position in the key is
// not used to reorder them, and labels are not written.
template <class Kind>
std::vector<const Kind*> firstEntries(const PersonDictionary& dictionary, ab::PropertyID property, std::size_t limit) {
  std::vector<const Kind*> entries;
  const auto* map = multiValueMapAt(dictionary, property);
  if (!map) return entries;
  // Entries of another kind are skipped without counting toward the limit.
  for (const auto& [key, value] : *map) {
    if (entries.size() == limit) break;
    if (const auto* entry = std::get_if<Kind>(&value)) entries.push_back(entry);
  }
  return entries;
}

// A phone number as another phone dials it: word characters, "*" and "#", and a "+" that
// is the first character after blanks; the separators and anything else are left out, so
// "+1 (555) 0100" is written "+15550100".
std::string dialledNumber(std::string_view number) {
  // The pattern is compiled once, on first use.
  static const platform::foundation::Regex kNotDialled("[^\\w*#]");
  const auto rest = ContactCardReading::trimmedOfWhitespace(number);
  // Only a leading "+" survives the pattern; a "+" anywhere else is removed with the other
  // separators.
  const bool international = !rest.empty() && rest.front() == '+';
  return (international ? "+" : "") + kNotDialled.replacingMatches(rest.substr(international ? 1 : 0), "");
}

struct Address {
  std::string street, state, city, zip, country;
};

Address addressFields(const ab::Dictionary& map) {
  const auto field = [&map](std::string_view key) {
    // A missing address key reads as empty text.
    const auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
  };
  const auto country = map.find(ab::kABPersonAddressCountryKey);
  return {field(ab::kABPersonAddressStreetKey), field(ab::kABPersonAddressStateKey), field(ab::kABPersonAddressCityKey),
          field(ab::kABPersonAddressZIPKey), country == map.end() ? std::string(kDefaultCountry) : country->second};
}

std::optional<std::string> birthdayText(const PersonDictionary& dictionary) {
  const auto it = dictionary.find(ab::kABPersonBirthdayProperty);
  if (it == dictionary.end()) return std::nullopt;
  const auto* date = std::get_if<Date>(&it->second);
  // A birthday that is not a Date entry is treated as absent.
  if (!date) return std::nullopt;
  return platform::foundation::CalendarDay::of(*date).toBasicString();
}

}  // namespace

// ---- person record <-> person dictionary

PersonDictionary ContactConverter::personToDictionary(const ab::Person& person) {
  PersonDictionary dictionary;
  // Properties absent from the record, or holding kinds the dictionary cannot take, are simply
  // missing from the result.
  for (const auto property : kCopiedProperties) copyProperty(property, person, dictionary);
  if (person.hasImageData()) {
    // The photo is stored under kPersonPhotoKey, next to the property entries, and only when the
    // copy yields data.
    if (auto photo = person.copyImageData()) dictionary.insert_or_assign(kPersonPhotoKey, std::move(*photo));
  }

  // An unlabelled e-mail address is given the home label. The key is looked at in its
  // display form, which for a whole key is the key itself, so only a bare position
  // counts as unlabelled.
  if (const auto it = dictionary.find(ab::kABPersonEmailProperty); it != dictionary.end()) {
    if (auto* emails = std::get_if<MultiValueMap>(&it->second)) {
      // The relabelled map is built separately because map keys cannot be changed in place;
      // entries are moved out of the old map, which is then replaced.
      MultiValueMap labelled;
      for (auto& [key, value] : *emails) {
        const auto shown = ab::copyLocalizedLabel(key);
        // Example: a key "002" shown as "002" becomes "002" followed by the home label, while a
        // key with any label text is kept as it is.
        if (shown.size() <= kPositionDigits) {
          labelled.insert_or_assign(shown.substr(0, kPositionDigits) + std::string(ab::kABHomeLabel), std::move(value));
        } else {
          labelled.insert_or_assign(key, std::move(value));
        }
      }
      *emails = std::move(labelled);
    }
  }
  return dictionary;
}

// A property reaches the dictionary only when the record holds a value whose kind fits the
// property's type; an empty multi-value is left out as well.
void ContactConverter::copyProperty(ab::PropertyID property, const ab::Person& person, PersonDictionary& dictionary) {
  const auto value = person.copyValue(property);
  if (!value) return;
  const auto type = ab::typeOfProperty(property);
  if (isSingleValuedType(type)) {
    if (auto single = dictionaryValue(*value)) dictionary.insert_or_assign(property, std::move(*single));
  } else if (isMultiValuedType(type)) {
    const auto* values = std::get_if<ab::MultiValue>(&*value);
    if (!values) return;
    if (auto map = dictionaryFromMultiValueProperty(*values)) dictionary.insert_or_assign(property, std::move(*map));
  }
}

std::optional<MultiValueMap> ContactConverter::dictionaryFromMultiValueProperty(const ab::MultiValue& values) {
  if (values.count() == 0) return std::nullopt;
  // Positions at or past 1000 would need a fourth digit, and "1000" sorts before "999", which
  // would break the position order. Those entries are therefore dropped and logged.
  const auto count = std::min(values.count(), kMaxMultiValueEntries);
  if (values.count() > count) {
    platform::foundation::Log::write("ContactConverter::dictionaryFromMultiValueProperty",
                                     "left out " + std::to_string(values.count() - count) +
                                         " entries after the first " + std::to_string(count) +
                                         ": positions have three digits");
  }
  MultiValueMap map;
  for (std::size_t i = 0; i < count; ++i) {
    auto value = entryValue(values.valueAtIndex(i));
    if (!value) continue;
    const auto& label = values.labelAtIndex(i);
    // An unlabelled entry gets the empty label, so its key is the bare position, for example
    // "004".
    map.insert_or_assign(ContactCardReading::multiValueKey(i, label.value_or("")), std::move(*value));
  }
  return map;
}

std::optional<ab::MultiValue> ContactConverter::multiValuePropertyFromDictionary(const MultiValueMap& map) {
  // An empty map gives no multi-value, which createPersonFromDictionary treats as nothing to set.
  if (map.empty()) return std::nullopt;
  // The keys' zero-padded positions sort first, so the map's ascending key order is the
  // entries' position order.
  ab::MultiValue values(multiValueTypeOf(map.begin()->second));
  for (const auto& [key, value] : map) {
    // A key of three digits only gives the empty label, not a missing one. An entry of
    // another kind than the first does not fit the multi-value and is left out.
    auto label = key.size() > kPositionDigits ? key.substr(kPositionDigits) : std::string();
    values.addValueAndLabel(recordValue(value), std::move(label));
  }
  return values;
}

std::shared_ptr<ab::Person> ContactConverter::createPersonFromDictionary(const PersonDictionary& dictionary) {
  auto person = ab::Person::create();
  for (const auto& entry : dictionary) {
    // Named without a structured binding: clang 14 cannot capture one in the lambdas below.
    const auto& property = entry.first;
    const auto& value = entry.second;
    std::optional<ab::Error> error;
    if (property == kPersonPhotoKey) {
      const auto* photo = std::get_if<PhotoData>(&value);
      // Only PhotoData under the photo key is accepted; anything else there fails the whole
      // conversion.
      error = photo ? person->setImageData(*photo) : ab::Error{"the photo is not picture data"};
    } else {
      const auto type = ab::typeOfProperty(property);
      // Properties of any other type are skipped quietly rather than failing the record.
      if (!isSingleValuedType(type) && !isMultiValuedType(type)) continue;
      error = std::visit(
          Overloaded{
              [&](const MultiValueMap& map) -> std::optional<ab::Error> {
                auto values = multiValuePropertyFromDictionary(map);
                // An empty map is not an error: the property just stays unset.
                if (!values) return std::nullopt;
                return person->setValue(property, std::move(*values));
              },
              [&](const PhotoData&) -> std::optional<ab::Error> {
                // Picture data under an ordinary property is refused, and this error ends the
                // conversion.
                return ab::Error{"picture data does not fit property " + std::to_string(property)};
              },
              [&](const auto& single) -> std::optional<ab::Error> { return person->setValue(property, single); },
          },
          value);
    }
    // No half-filled record escapes.
    if (error) return nullptr;
  }
  // The record is returned only when every entry was written or skipped as unsupported.
  return person;
}

// ---- the compact card texts

std::string ContactConverter::mecardFromDictionary(const PersonDictionary& dictionary) {
  // Every value is escaped, so that a ";", ":", "," or backslash in it reads back as typed;
  // phone numbers are cleaned first.
  using DoCoMoFieldParsing::backslashEscaped;
  const auto escaped = [&dictionary](ab::PropertyID property) {
    return backslashEscaped(textAt(dictionary, property));
  };
  std::string text = "MECARD:";
  // The name field is always written, last name then first name, even when both are empty:
  // "N:Doe,John;".
  text += "N:" + escaped(ab::kABPersonLastNameProperty) + "," + escaped(ab::kABPersonFirstNameProperty) + ";";
  // The phonetic reading is written only when a phonetic first or last name is present as text, in
  // the same last,first order.
  if (hasText(dictionary, ab::kABPersonFirstNamePhoneticProperty) ||
      hasText(dictionary, ab::kABPersonLastNamePhoneticProperty)) {
    text += "SOUND:" + escaped(ab::kABPersonLastNamePhoneticProperty) + "," +
            escaped(ab::kABPersonFirstNamePhoneticProperty) + ";";
  }
  // At most three numbers, three e-mail addresses and three URLs are written, in map order, which
  // is position order.
  for (const auto* phone : firstEntries<std::string>(dictionary, ab::kABPersonPhoneProperty, 3)) {
    text += "TEL:" + backslashEscaped(dialledNumber(*phone)) + ";";
  }
  for (const auto* email : firstEntries<std::string>(dictionary, ab::kABPersonEmailProperty, 3)) {
    text += "EMAIL:" + backslashEscaped(*email) + ";";
  }
  for (const auto* url : firstEntries<std::string>(dictionary, ab::kABPersonURLProperty, 3)) {
    text += "URL:" + backslashEscaped(*url) + ";";
  }
  // BDAY is written only for a Date birthday, as the basic string of its calendar day.
  if (const auto birthday = birthdayText(dictionary)) text += "BDAY:" + backslashEscaped(*birthday) + ";";
  // Only the first address is written, after two empty leading fields.
  if (const auto addresses = firstEntries<ab::Dictionary>(dictionary, ab::kABPersonAddressProperty, 1);
      !addresses.empty()) {
    // State before city: the readers count on these positions.
    const auto a = addressFields(*addresses.front());
    text += "ADR:,," + backslashEscaped(a.street) + "," + backslashEscaped(a.state) + "," + backslashEscaped(a.city) +
            "," + backslashEscaped(a.zip) + "," + backslashEscaped(a.country) + ";";
  }
  if (hasText(dictionary, ab::kABPersonNoteProperty)) text += "NOTE:" + escaped(ab::kABPersonNoteProperty) + ";";
  // ORG is written when either value is present, organization then department, each followed by
  // ";".
  if (hasText(dictionary, ab::kABPersonOrganizationProperty) || hasText(dictionary, ab::kABPersonDepartmentProperty)) {
    text += "ORG:" + escaped(ab::kABPersonOrganizationProperty) + ";" + escaped(ab::kABPersonDepartmentProperty) + ";";
  }
  if (hasText(dictionary, ab::kABPersonJobTitleProperty)) {
    text += "TITLE:" + escaped(ab::kABPersonJobTitleProperty) + ";";
  }
  // The extra ";" ends the card, so the text closes with ";;".
  text += ";";
  return text;
}

std::string ContactConverter::memoryFromDictionary(const PersonDictionary& dictionary,
                                                   std::optional<std::string_view> memory) {
  // Every value is escaped as in the MECARD, line breaks too, since a line break ends a
  // field here: what was typed reads back. The memory text is the caller's and is written
  // as it is given.
  const auto escaped = [](std::string_view value) { return DoCoMoFieldParsing::backslashEscapedWithLineBreaks(value); };
  const auto escapedAt = [&](ab::PropertyID property) { return escaped(textAt(dictionary, property)); };
  constexpr std::string_view kLineEnd = "\r\n";
  // The note and the caller's memory text share the MEMORY line, note first, with nothing between
  // them.
  std::string text = "MEMORY:" + escapedAt(ab::kABPersonNoteProperty);
  text.append(memory.value_or("")).append(kLineEnd);
  // NAME1 is always written, last and first name joined by a space, even when both are empty:
  // "NAME1:Doe John".
  text += "NAME1:" + escapedAt(ab::kABPersonLastNameProperty) + " " + escapedAt(ab::kABPersonFirstNameProperty);
  text += kLineEnd;
  if (hasText(dictionary, ab::kABPersonFirstNamePhoneticProperty) ||
      hasText(dictionary, ab::kABPersonLastNamePhoneticProperty)) {
    text += "NAME2:" + escapedAt(ab::kABPersonLastNamePhoneticProperty) + " " +
            escapedAt(ab::kABPersonFirstNamePhoneticProperty);
    text += kLineEnd;
  }
  // Fields are numbered from 1 within each kind, so at most MAIL1 to MAIL3 and TEL1 to TEL3; the
  // counter restarts for phones.
  int n = 0;
  for (const auto* email : firstEntries<std::string>(dictionary, ab::kABPersonEmailProperty, 3)) {
    text += "MAIL" + std::to_string(++n) + ":" + escaped(*email);
    text += kLineEnd;
  }
  n = 0;
  for (const auto* phone : firstEntries<std::string>(dictionary, ab::kABPersonPhoneProperty, 3)) {
    text += "TEL" + std::to_string(++n) + ":" + escaped(dialledNumber(*phone));
    text += kLineEnd;
  }
  // Only the first URL is written here, against three in the MECARD.
  if (const auto urls = firstEntries<std::string>(dictionary, ab::kABPersonURLProperty, 1); !urls.empty()) {
    text += "URL:" + escaped(*urls.front());
    text += kLineEnd;
  }
  if (const auto addresses = firstEntries<ab::Dictionary>(dictionary, ab::kABPersonAddressProperty, 1);
      !addresses.empty()) {
    const auto a = addressFields(*addresses.front());
    // Address parts are joined by single spaces in street, state, city, zip, country order; empty
    // parts still leave their spaces.
    text += "ADD:" + escaped(a.street) + " " + escaped(a.state) + " " + escaped(a.city) + " " + escaped(a.zip) + " " +
            escaped(a.country);
    text += kLineEnd;
  }
  // Every line ends with CRLF, the last one included.
  return text;
}

}  // namespace mendaro
