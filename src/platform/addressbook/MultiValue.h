#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/addressbook/Properties.h"
#include "platform/foundation/Date.h"

namespace platform::addressbook {

// A map of texts: an address, an instant-message account or a social profile.
using Dictionary = std::map<std::string, std::string, std::less<>>;

// One value of a property or of a multi-value entry.
using Value = std::variant<std::string, std::int64_t, double, foundation::Date, Dictionary>;

// The value kind that a single-valued property type holds, or that the entries of a
// multi-valued type hold; none for kABInvalidPropertyType.
bool valueFitsType(const Value& value, PropertyType type);

// The values of a multi-valued property: entries in order, each with a label (a
// predefined label in its stored form, a custom text, or none). All entries are of
// the kind the multi-value was made for.
class MultiValue {
 public:
  struct Entry {
    Value value;
    std::optional<std::string> label;
    bool operator==(const Entry&) const = default;
  };

  // `type` is one of the multi-valued property types.
  explicit MultiValue(PropertyType type) : type_(type) {}

  PropertyType propertyType() const { return type_; }
  std::size_t count() const { return entries_.size(); }
  const std::optional<std::string>& labelAtIndex(std::size_t index) const { return entries_.at(index).label; }
  const Value& valueAtIndex(std::size_t index) const { return entries_.at(index).value; }
  const std::vector<Entry>& entries() const { return entries_; }

  // Appends an entry; false when the value is not of the multi-value's kind.
  bool addValueAndLabel(Value value, std::optional<std::string> label);

  bool operator==(const MultiValue&) const = default;

 private:
  PropertyType type_;
  std::vector<Entry> entries_;
};

}  // namespace platform::addressbook
