#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/Properties.h"

namespace platform::addressbook {

// What a single-valued property holds, or a multi-value.
using PropertyValue = std::variant<std::string, std::int64_t, double, foundation::Date, Dictionary, MultiValue>;

// Why the address book refused a value.
struct Error {
  std::string message;
};

using RecordID = std::int32_t;
inline constexpr RecordID kABRecordInvalidID = -1;

class DeviceBook;
struct VCardSource;

// A person record: typed properties and a photo. A new record belongs to no address
// book until it is added to one.
class Person {
 public:
  static std::shared_ptr<Person> create();

  RecordID recordID() const { return recordID_; }

  // The property's value, or none when it is empty.
  std::optional<PropertyValue> copyValue(PropertyID property) const;
  // Sets the property; an error when the property is unknown or the value (or a
  // multi-value's kind) does not fit it, and the record is then unchanged.
  std::optional<Error> setValue(PropertyID property, PropertyValue value);
  std::optional<Error> removeValue(PropertyID property);

  bool hasImageData() const { return imageData_.has_value(); }
  std::optional<std::vector<std::uint8_t>> copyImageData() const { return imageData_; }
  // An error for empty data; a photo is bytes of a picture.
  std::optional<Error> setImageData(std::vector<std::uint8_t> data);
  void removeImageData() { imageData_.reset(); }

  // The properties that hold a value, by identifier.
  const std::map<PropertyID, PropertyValue>& values() const { return values_; }

  // The content lines of the address book's card for this record that the record has no
  // place for (another program's CATEGORIES, UID, GEO, X-... with their parameters), as
  // the card had them; the book writes them back with the record, so that a save loses
  // nothing of what it read. A record that was not read from the book has none.
  const std::vector<std::string>& unmodelledVCardLines() const { return unmodelledVCardLines_; }
  // The card of the address book's file that the record was read from, or none.
  const std::shared_ptr<const VCardSource>& vCardSource() const { return vCardSource_; }

  bool operator==(const Person& other) const {
    return values_ == other.values_ && imageData_ == other.imageData_ &&
           unmodelledVCardLines_ == other.unmodelledVCardLines_;
  }

 private:
  friend class AddressBook;
  Person() = default;

  RecordID recordID_ = kABRecordInvalidID;
  // The device book the id was given in; every opening of that book shares it.
  std::shared_ptr<DeviceBook> book_;
  std::map<PropertyID, PropertyValue> values_;
  std::optional<std::vector<std::uint8_t>> imageData_;
  std::vector<std::string> unmodelledVCardLines_;
  // Not a value of the record: two records that hold the same are equal wherever they
  // were read from.
  std::shared_ptr<const VCardSource> vCardSource_;
};

}  // namespace platform::addressbook
