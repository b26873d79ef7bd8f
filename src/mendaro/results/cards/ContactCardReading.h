#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mendaro/results/cards/PersonDictionary.h"
#include "platform/addressbook/Properties.h"

// What the contact-card readers share: the name rule, the keys of
// multi-value maps, and cutting at the platform's whitespace (tab and Unicode space
// separators, no line breaks).
namespace mendaro::ContactCardReading {

// The key of a multi-value map entry: the position in three digits, then the stored
// label ("%.3d%@").
std::string multiValueKey(std::size_t position, std::string_view label);

// One entry per value, positions counted from 0 in the order given, all with `label`.
template <class Value>
MultiValueMap multiValueMap(std::vector<Value> values, std::string_view label) {
  MultiValueMap map;
  for (std::size_t i = 0; i < values.size(); ++i) map.emplace(multiValueKey(i, label), std::move(values[i]));
  return map;
}

// The three properties a name value fills.
struct NameProperties {
  platform::addressbook::PropertyID first;
  platform::addressbook::PropertyID middle;
  platform::addressbook::PropertyID last;
};
inline constexpr NameProperties kNames{platform::addressbook::kABPersonFirstNameProperty,
                                       platform::addressbook::kABPersonMiddleNameProperty,
                                       platform::addressbook::kABPersonLastNameProperty};
inline constexpr NameProperties kPhoneticNames{platform::addressbook::kABPersonFirstNamePhoneticProperty,
                                               platform::addressbook::kABPersonMiddleNamePhoneticProperty,
                                               platform::addressbook::kABPersonLastNamePhoneticProperty};

// Fills first, middle and last name from a card's name value. With the separator, the
// last name stands before it and first and middle name after it ("Doe,John Paul");
// without, the words are first, middle and last ("John Paul Smith"). Parts found are
// stored even when empty.
void readName(std::string_view value, std::string_view separator, const NameProperties& names,
              PersonDictionary& dictionary);
// The same with the value already cut at its first separator: `beforeSeparator` is none
// when the value holds none, and `rest` is then the whole value.
void readNameParts(std::optional<std::string_view> beforeSeparator, std::string_view rest, const NameProperties& names,
                   PersonDictionary& dictionary);

// The text without whitespace at either end.
std::string_view trimmedOfWhitespace(std::string_view text);
// Cut at every single whitespace character: two in a row give an empty word between
// them, and one at either end an empty word there.
std::vector<std::string> splitAtWhitespace(std::string_view text);

}  // namespace mendaro::ContactCardReading
