/*
 * Builds address-book values for tests and reads a person's properties back in plain form.
 * multiValue turns a literal list of value and label pairs into one MultiValue. textOf and
 * entriesOf copy a property out of a Person. Each of those two gives none or an empty list when
 * the property is absent or holds a different kind of value.
 */
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DeviceSettings.h"
#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/Person.h"

namespace mendaro::testing {

using DeviceTimeZone = korvix::testing::DeviceSettings;

// 2001-02-03 00:00:00 UTC.
inline constexpr double kFeb3rd2001Utc = 981158400;

inline platform::addressbook::MultiValue multiValue(
    platform::addressbook::PropertyType type,
    std::initializer_list<std::pair<platform::addressbook::Value, std::optional<std::string>>> entries) {
  platform::addressbook::MultiValue values(type);
  // Entries are added in the order the list gives them, and a label of none is passed on as none,
  // so one call can mix labelled and unlabelled values.
  for (const auto& [value, label] : entries) values.addValueAndLabel(value, label);
  return values;
}

// A text property of a record, none when it is empty.
inline std::optional<std::string> textOf(const platform::addressbook::Person& person,
                                         platform::addressbook::PropertyID property) {
  const auto value = person.copyValue(property);
  if (!value) return std::nullopt;
  // get_if yields null when the value holds another alternative, so a property stored as a
  // non-text value reads as none, just like an absent one.
  const auto* text = std::get_if<std::string>(&*value);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// The entries of a multi-valued property; empty when it has none.
inline std::vector<platform::addressbook::MultiValue::Entry> entriesOf(const platform::addressbook::Person& person,
                                                                       platform::addressbook::PropertyID property) {
  const auto value = person.copyValue(property);
  if (!value) return {};
  // Likewise, a property holding something other than a MultiValue gives an empty list rather than
  // failing.
  const auto* values = std::get_if<platform::addressbook::MultiValue>(&*value);
  return values ? values->entries() : std::vector<platform::addressbook::MultiValue::Entry>{};
}

}  // namespace mendaro::testing
