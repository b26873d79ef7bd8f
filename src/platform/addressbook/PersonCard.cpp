/*
 * Turns a Person record into the text a card screen shows: a display name and an ordered list of
 * labelled fields. Each property is read with copyValue and rendered by valueText according to
 * which variant alternative it holds. The text then goes to a FieldList, which drops any value
 * that is blank after trimming spaces, tabs and line breaks. Multi-valued properties yield one
 * field per entry, labelled by entryLabel from the kind and the entry's localized label. The
 * helper joined skips empty pieces, so missing name parts or address lines leave no stray
 * separators.
 */
#include "platform/addressbook/PersonCard.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/addressbook/Labels.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"

namespace platform::addressbook {
namespace {

// Empty both when the property is unset and when it holds something other than a string, so
// callers cannot tell the two apart.
std::string text(const Person& person, PropertyID property) {
  const auto value = person.copyValue(property);
  const auto* found = value ? std::get_if<std::string>(&*value) : nullptr;
  return found ? *found : std::string();
}

// The non-empty pieces, in order, with the separator between them.
std::string joined(std::initializer_list<std::string_view> pieces, std::string_view separator) {
  std::string out;
  for (const auto piece : pieces) {
    // Empty pieces are skipped before the separator is added, so {"", "Ada", "", "Lovelace"} with
    // " " gives "Ada Lovelace", not " Ada  Lovelace".
    if (piece.empty()) continue;
    if (!out.empty()) out += separator;
    out += piece;
  }
  return out;
}

// A missing key reads as empty, which joined then drops.
std::string part(const Dictionary& map, std::string_view key) {
  const auto found = map.find(key);
  return found == map.end() ? std::string() : found->second;
}

// Long date style with no time style, so a birthday or other date shows as a date only.
std::string dateText(foundation::Date date) {
  return foundation::DateFormatter::withStyles(foundation::DateFormatter::Style::Long,
                                               foundation::DateFormatter::Style::None)
      .stringFromDate(date);
}

// Street lines, then "City State ZIP", then the country (or, without its name, its code).
std::string addressText(const Dictionary& address) {
  auto country = part(address, kABPersonAddressCountryKey);
  // The code stands in only when the country name is absent: CountryCode "gb" with no Country
  // gives "GB" on the last line.
  if (country.empty()) country = foundation::uppercased(part(address, kABPersonAddressCountryCodeKey));
  // City, state and ZIP share one line: City "Springfield", no State and ZIP "12345" give
  // "Springfield 12345".
  const auto place = joined({part(address, kABPersonAddressCityKey), part(address, kABPersonAddressStateKey),
                             part(address, kABPersonAddressZIPKey)},
                            " ");
  return joined({part(address, kABPersonAddressStreetKey), place, country}, "\n");
}

// An account's user name, with its service after it: "ada (Skype)".
std::string accountText(const Dictionary& account, std::string_view serviceKey, std::string_view usernameKey) {
  const auto service = part(account, serviceKey);
  const auto username = part(account, usernameKey);
  // With a service but no user name, joined drops the empty name and leaves just "(Skype)".
  return service.empty() ? username : joined({username, "(" + service + ")"}, " ");
}

std::string valueText(PropertyID property, const Value& value) {
  if (const auto* string = std::get_if<std::string>(&value)) return *string;
  if (const auto* date = std::get_if<foundation::Date>(&value)) return dateText(*date);
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  // std::to_string formats a double with six decimals, so 2.5 shows as "2.500000".
  if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
  // Once the scalar cases are past, value must hold a Dictionary; any other alternative makes
  // std::get throw std::bad_variant_access.
  const auto& map = std::get<Dictionary>(value);
  switch (property) {
    case kABPersonAddressProperty:
      return addressText(map);
    case kABPersonInstantMessageProperty:
      return accountText(map, kABPersonInstantMessageServiceKey, kABPersonInstantMessageUsernameKey);
    case kABPersonSocialProfileProperty:
      // The service names the entry instead (see entryLabel).
      return joined({part(map, kABPersonSocialProfileUsernameKey), part(map, kABPersonSocialProfileURLKey)}, "\n");
    default: {
      std::string out;
      // Any other map lists each pair as "key: value" on its own line, in the map's iteration
      // order.
      for (const auto& [key, entry] : map) out += (out.empty() ? "" : "\n") + key + ": " + entry;
      return out;
    }
  }
}

// "phone (mobile)"; a social profile goes by its service ("social profile (twitter)"), as
// its label says little more than where the entry came from.
std::string entryLabel(PropertyID property, const MultiValue::Entry& entry, const std::string& kind) {
  // Only a social-profile map with a non-empty service replaces the label; otherwise the stored
  // label is localized, and an entry without one gets the bare kind, such as "phone".
  if (const auto* map = std::get_if<Dictionary>(&entry.value); map && property == kABPersonSocialProfileProperty) {
    if (const auto service = part(*map, kABPersonSocialProfileServiceKey); !service.empty()) {
      return kind + " (" + service + ")";
    }
  }
  return entry.label ? kind + " (" + copyLocalizedLabel(*entry.label) + ")" : kind;
}

// Collects fields for one person in the order of the calls; it holds a reference, so the Person
// must outlive it.
class FieldList {
 public:
  explicit FieldList(const Person& person) : person_(person) {}

  // An unset property adds nothing; a MultiValue held here leaves shown empty, which add then
  // discards, so the field is skipped.
  void single(PropertyID property, std::string label) {
    const auto value = person_.copyValue(property);
    if (!value) return;
    std::string shown;
    std::visit(
        [&](const auto& held) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(held)>, MultiValue>) {
            shown = valueText(property, Value(held));
          }
        },
        *value);
    add(std::move(label), std::move(shown));
  }

  // An unset or single-valued property adds nothing; each entry becomes its own field, in stored
  // order.
  void multi(PropertyID property, const std::string& kind) {
    const auto value = person_.copyValue(property);
    const auto* entries = value ? std::get_if<MultiValue>(&*value) : nullptr;
    if (!entries) return;
    for (const auto& entry : entries->entries())
      add(entryLabel(property, entry, kind), valueText(property, entry.value));
  }

  void add(std::string label, std::string value) {
    // A value of only whitespace counts as empty, so a note of "\n\n" is not shown.
    if (foundation::trimmedOf(value, " \t\r\n").empty()) return;
    fields_.push_back({std::move(label), std::move(value)});
  }

  // Moves the list out, so it is called last.
  std::vector<PersonCard::Field> take() { return std::move(fields_); }

 private:
  const Person& person_;
  std::vector<PersonCard::Field> fields_;
};

// Name parts in reading order with single spaces; empty when all five parts are empty.
std::string namesOf(const Person& person) {
  return joined({text(person, kABPersonPrefixProperty), text(person, kABPersonFirstNameProperty),
                 text(person, kABPersonMiddleNameProperty), text(person, kABPersonLastNameProperty),
                 text(person, kABPersonSuffixProperty)},
                " ");
}

}  // namespace

std::string PersonCard::name(const Person& person) {
  auto names = namesOf(person);
  // The organization is the fallback only when every name part is empty.
  return names.empty() ? text(person, kABPersonOrganizationProperty) : names;
}

std::vector<PersonCard::Field> PersonCard::fields(const Person& person) {
  FieldList card(person);
  // The three phonetic parts form one field; when all are empty the joined text is empty and add
  // drops it.
  card.add("phonetic name",
           joined({text(person, kABPersonFirstNamePhoneticProperty), text(person, kABPersonMiddleNamePhoneticProperty),
                   text(person, kABPersonLastNamePhoneticProperty)},
                  " "));
  card.single(kABPersonNicknameProperty, "nickname");
  card.single(kABPersonJobTitleProperty, "job title");
  card.single(kABPersonDepartmentProperty, "department");
  // The company is listed only when name() did not already use it as the title, that is, when the
  // person has some name part.
  if (!namesOf(person).empty()) card.single(kABPersonOrganizationProperty, "company");
  card.multi(kABPersonPhoneProperty, "phone");
  card.multi(kABPersonEmailProperty, "email");
  card.multi(kABPersonURLProperty, "url");
  card.multi(kABPersonAddressProperty, "address");
  card.single(kABPersonBirthdayProperty, "birthday");
  card.multi(kABPersonDateProperty, "date");
  card.multi(kABPersonRelatedNamesProperty, "related name");
  card.multi(kABPersonInstantMessageProperty, "instant message");
  card.multi(kABPersonSocialProfileProperty, "social profile");
  card.single(kABPersonNoteProperty, "note");
  return card.take();
}

}  // namespace platform::addressbook
