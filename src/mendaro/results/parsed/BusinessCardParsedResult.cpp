/*
 * Builds the display text and the offered action for a contact card. stringForDisplay converts the
 * person record into a PersonDictionary, then appends CR LF-ended lines in a fixed order: names,
 * nickname, phonetic names, organisation, job title, birthday, note, and then every phone, e-mail,
 * address and web entry in position order. The helpers read one property each and skip it when it
 * is missing or holds a value of another kind. populateActions offers to add the contact only when
 * a record exists.
 */
#include "mendaro/results/parsed/BusinessCardParsedResult.h"

#include <optional>
#include <string_view>

#include "mendaro/results/actions/AddContactAction.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CalendarDay.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;

// Every line of the display ends in CR LF, including the last one.
constexpr std::string_view kLineEnd = "\r\n";

// Returns null both when the property is absent and when its value is not text, such as a date or
// a number, so callers treat a value of the wrong kind as missing.
const std::string* textAt(const PersonDictionary& dictionary, ab::PropertyID property) {
  const auto it = dictionary.find(property);
  return it == dictionary.end() ? nullptr : std::get_if<std::string>(&it->second);
}

// "%@\r\n", only when the value is there.
void appendLine(std::string& lines, const std::string* value) {
  if (!value) return;
  lines.append(*value).append(kLineEnd);
}

// "%@ %@\r\n": a missing one of the two is empty, and the line is left out only when
// both are missing.
void appendPairLine(std::string& lines, const std::string* first, const std::string* second) {
  // With only one value, the space still goes in: first "Ann" and no second gives "Ann \r\n".
  if (!first && !second) return;
  lines.append(first ? *first : "").append(" ").append(second ? *second : "").append(kLineEnd);
}

// Kind picks which variant alternative is wanted, and entries of any other kind are skipped
// without a line, so a string walk over address maps yields nothing.
template <class Kind, class Each>
void forEachEntry(const PersonDictionary& dictionary, ab::PropertyID property, Each each) {
  const auto it = dictionary.find(property);
  if (it == dictionary.end()) return;
  // A property whose value is not a multi-value map gives no entries at all.
  const auto* map = std::get_if<MultiValueMap>(&it->second);
  if (!map) return;
  // Position order: every key begins with its entry's three-digit position.
  for (const auto& [key, value] : *map) {
    if (const auto* entry = std::get_if<Kind>(&value)) each(*entry);
  }
}

}  // namespace

std::string BusinessCardParsedResult::classTypeName() {
  return platform::foundation::localizedString("Contact Result Type Name");
}

std::shared_ptr<const platform::graphics::Image> BusinessCardParsedResult::icon() const {
  return platform::graphics::Image::named("business-card.png");
}

std::string BusinessCardParsedResult::stringForDisplay() const {
  // Without a record the display is empty, and no conversion is attempted.
  if (!currentPerson_) return {};
  const auto dictionary = ContactConverter::personToDictionary(*currentPerson_);
  const auto text = [&dictionary](ab::PropertyID property) { return textAt(dictionary, property); };

  // The sort ordering is read on every call, so a change to that address-book setting shows on the
  // next display.
  const bool lastNameFirst = ab::AddressBook::sortOrdering() == ab::AddressBook::SortOrdering::ByLastName;
  // With last-name-first ordering, first "Ann" and last "Lee" give "Lee Ann\r\n", and otherwise
  // "Ann Lee\r\n".
  const auto appendNames = [&](ab::PropertyID first, ab::PropertyID last, std::string& lines) {
    if (lastNameFirst) {
      appendPairLine(lines, text(last), text(first));
    } else {
      appendPairLine(lines, text(first), text(last));
    }
  };

  std::string lines;
  appendNames(ab::kABPersonFirstNameProperty, ab::kABPersonLastNameProperty, lines);
  appendLine(lines, text(ab::kABPersonNicknameProperty));
  appendNames(ab::kABPersonFirstNamePhoneticProperty, ab::kABPersonLastNamePhoneticProperty, lines);
  appendPairLine(lines, text(ab::kABPersonOrganizationProperty), text(ab::kABPersonDepartmentProperty));
  appendLine(lines, text(ab::kABPersonJobTitleProperty));
  // The birthday is shown only when it is stored as a Date, and only as its calendar day.
  if (const auto it = dictionary.find(ab::kABPersonBirthdayProperty); it != dictionary.end()) {
    if (const auto* birthday = std::get_if<platform::foundation::Date>(&it->second)) {
      lines.append(platform::foundation::CalendarDay::of(*birthday).toBasicString()).append(kLineEnd);
    }
  }
  appendLine(lines, text(ab::kABPersonNoteProperty));

  // Each entry is passed by address, so it is never null and always gets a line: an empty phone
  // still adds "\r\n".
  const auto appendEach = [&lines](const std::string& value) { appendLine(lines, &value); };
  forEachEntry<std::string>(dictionary, ab::kABPersonPhoneProperty, appendEach);
  forEachEntry<std::string>(dictionary, ab::kABPersonEmailProperty, appendEach);
  // Street, state, city, ZIP code; the country is not shown.
  forEachEntry<ab::Dictionary>(dictionary, ab::kABPersonAddressProperty, [&lines](const ab::Dictionary& address) {
    // A missing key gives an empty field, so every address writes all four fields: with only the
    // city "Oslo" the line is "  Oslo \r\n".
    const auto field = [&address](std::string_view key) {
      const auto it = address.find(key);
      return it == address.end() ? std::string() : it->second;
    };
    lines.append(field(ab::kABPersonAddressStreetKey)).append(" ");
    lines.append(field(ab::kABPersonAddressStateKey)).append(" ");
    lines.append(field(ab::kABPersonAddressCityKey)).append(" ");
    lines.append(field(ab::kABPersonAddressZIPKey)).append(kLineEnd);
  });
  forEachEntry<std::string>(dictionary, ab::kABPersonURLProperty, appendEach);
  return lines;
}

// ParsedResult::actions calls this once and keeps the list, so a record set after that first call
// adds no action.
void BusinessCardParsedResult::populateActions(ActionList& actions) {
  // A card whose record the address book refused has nothing to add.
  if (currentPerson_) actions.push_back(AddContactAction::actionWithPerson(currentPerson_));
}

}  // namespace mendaro
