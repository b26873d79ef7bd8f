/*
 * Keeps a person record's properties in a map keyed by property id, checking each value against
 * the property's declared type before storing it, and holds an optional photo as bytes.
 */
#include "platform/addressbook/Person.h"

namespace platform::addressbook {

// The constructor is private, so records come only from this factory, owned by shared_ptr.
std::shared_ptr<Person> Person::create() { return std::shared_ptr<Person>(new Person()); }

std::optional<PropertyValue> Person::copyValue(PropertyID property) const {
  const auto it = values_.find(property);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<Error> Person::setValue(PropertyID property, PropertyValue value) {
  const auto type = typeOfProperty(property);
  if (type == kABInvalidPropertyType) return Error{"unknown property " + std::to_string(property)};
  // Bit 256 of the type is taken to mark a multi-valued property. A multi-value must match that
  // type exactly, and a single value must fit a single-valued type.
  const bool multi = (type & 256) != 0;
  bool fits = false;
  if (const auto* many = std::get_if<MultiValue>(&value)) {
    fits = multi && many->propertyType() == type;
  } else if (!multi) {
    fits = std::visit(
        [type](const auto& single) -> bool {
          using T = std::decay_t<decltype(single)>;
          // The visitor must compile for every alternative; this branch cannot run, as get_if
          // already took any MultiValue.
          if constexpr (std::is_same_v<T, MultiValue>) {
            return false;
          } else {
            return valueFitsType(Value(single), type);
          }
        },
        value);
  }
  if (!fits) return Error{"the value does not fit property " + std::to_string(property)};
  // Replaces any earlier value, and is reached only after the checks, so a refused value leaves
  // the record unchanged.
  values_.insert_or_assign(property, std::move(value));
  return std::nullopt;
}

std::optional<Error> Person::removeValue(PropertyID property) {
  if (typeOfProperty(property) == kABInvalidPropertyType) return Error{"unknown property " + std::to_string(property)};
  // Removing a property that holds no value is not an error.
  values_.erase(property);
  return std::nullopt;
}

std::optional<Error> Person::setImageData(std::vector<std::uint8_t> data) {
  if (data.empty()) return Error{"a photo needs picture data"};
  imageData_ = std::move(data);
  return std::nullopt;
}

}  // namespace platform::addressbook
