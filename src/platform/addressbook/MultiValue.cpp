/*
 * Checks that a value's variant alternative matches a property type, and uses that check to guard
 * each append to a multi-value, so all its entries stay of one kind.
 */
#include "platform/addressbook/MultiValue.h"

namespace platform::addressbook {

// A single type and its multi counterpart accept the same kind. For example,
// kABMultiRealPropertyType accepts only a double, so an int64_t 3 is refused rather than
// converted.
bool valueFitsType(const Value& value, PropertyType type) {
  switch (type) {
    case kABStringPropertyType:
    case kABMultiStringPropertyType:
      return std::holds_alternative<std::string>(value);
    case kABIntegerPropertyType:
    case kABMultiIntegerPropertyType:
      return std::holds_alternative<std::int64_t>(value);
    case kABRealPropertyType:
    case kABMultiRealPropertyType:
      return std::holds_alternative<double>(value);
    case kABDateTimePropertyType:
    case kABMultiDateTimePropertyType:
      return std::holds_alternative<foundation::Date>(value);
    case kABDictionaryPropertyType:
    case kABMultiDictionaryPropertyType:
      return std::holds_alternative<Dictionary>(value);
    case kABInvalidPropertyType:
      return false;
  }
  // Reached for a type value outside the enumerated cases.
  return false;
}

bool MultiValue::addValueAndLabel(Value value, std::optional<std::string> label) {
  // A refused value leaves entries_ unchanged. The label is never checked.
  if (!valueFitsType(value, type_)) return false;
  entries_.push_back({std::move(value), std::move(label)});
  return true;
}

}  // namespace platform::addressbook
