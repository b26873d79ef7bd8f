/*
 * Helpers shared by the address book tests. They read the fixture cards under the test data folder
 * as text or bytes, build midnight dates in one fixed zone, and pin the device's zone for a scope.
 * They also unwrap a person's copied values into plain strings, dates or ordered (value, label)
 * lists, and multiValue builds a MultiValue from such lists. The unwrapping helpers use std::get,
 * so a property holding another alternative throws std::bad_variant_access, while a property that
 * is not set gives nullopt or an empty list.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/Person.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

// Reading records in tests: single values, multi-values as (value, label) pairs, days in
// a fixed time zone, and the hand-written cards under tests/data/vcard.
namespace platform::addressbook::testing {

inline constexpr const char* kTimeZone = "Europe/Berlin";

// Binary mode keeps the cards' CRLF line ends as written. A missing file gives an empty string
// rather than an error, because the failed stream yields no characters. KORVIX_TEST_DATA is a
// macro that this header does not define.
inline std::string fixture(std::string_view name) {
  std::ifstream in(std::string(KORVIX_TEST_DATA) + "/vcard/" + std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> fixtureBytes(std::string_view name) {
  const auto text = fixture(name);
  return {text.begin(), text.end()};
}

// Midnight of the day in the tests' time zone.
inline foundation::Date day(std::string_view yyyyMMdd) {
  // The optional is dereferenced unchecked, so the argument must parse as yyyy-MM-dd, for example
  // "2004-06-12".
  return *foundation::DateFormatter("yyyy-MM-dd", std::string(kTimeZone)).dateFromString(yyyyMMdd);
}

// Fixes the device's time zone while it lives.
class DeviceTimeZone {
 public:
  explicit DeviceTimeZone(std::string zone = kTimeZone) { foundation::DateFormatter::setDeviceTimeZone(zone); }
  // The destructor clears the override instead of restoring an earlier one, so after an inner
  // DeviceTimeZone ends, an outer one no longer holds. Copying is deleted so that one reset
  // belongs to one object.
  ~DeviceTimeZone() { foundation::DateFormatter::setDeviceTimeZone(std::nullopt); }
  DeviceTimeZone(const DeviceTimeZone&) = delete;
  DeviceTimeZone& operator=(const DeviceTimeZone&) = delete;
};

inline std::optional<std::string> text(const Person& person, PropertyID property) {
  const auto value = person.copyValue(property);
  if (!value) return std::nullopt;
  return std::get<std::string>(*value);
}

inline std::optional<foundation::Date> date(const Person& person, PropertyID property) {
  const auto value = person.copyValue(property);
  if (!value) return std::nullopt;
  return std::get<foundation::Date>(*value);
}

// Entries come out in the MultiValue's order, and their labels pass through as stored, including
// nullopt. Every value must hold T.
template <typename T>
std::vector<std::pair<T, std::optional<std::string>>> entries(const Person& person, PropertyID property) {
  std::vector<std::pair<T, std::optional<std::string>>> out;
  const auto value = person.copyValue(property);
  if (!value) return out;
  for (const auto& entry : std::get<MultiValue>(*value).entries())
    out.emplace_back(std::get<T>(entry.value), entry.label);
  return out;
}

inline auto texts(const Person& person, PropertyID property) { return entries<std::string>(person, property); }
inline auto maps(const Person& person, PropertyID property) { return entries<Dictionary>(person, property); }
inline auto dates(const Person& person, PropertyID property) { return entries<foundation::Date>(person, property); }

template <typename T>
MultiValue multiValue(PropertyType type, std::vector<std::pair<T, std::optional<std::string>>> values) {
  MultiValue multi(type);
  // The pairs are taken by value and moved into the MultiValue, so each value and label is added
  // once, in the given order.
  for (auto& [value, label] : values) multi.addValueAndLabel(std::move(value), std::move(label));
  return multi;
}

}  // namespace platform::addressbook::testing
