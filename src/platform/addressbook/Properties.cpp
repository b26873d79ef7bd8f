/*
 * Maps each known property identifier to the kind of value it stores; any identifier not listed,
 * including negative ones, gets kABInvalidPropertyType.
 */
#include "platform/addressbook/Properties.h"

namespace platform::addressbook {

PropertyType typeOfProperty(PropertyID property) {
  switch (property) {
    case kABPersonFirstNameProperty:
    case kABPersonLastNameProperty:
    case kABPersonMiddleNameProperty:
    case kABPersonPrefixProperty:
    case kABPersonSuffixProperty:
    case kABPersonNicknameProperty:
    case kABPersonFirstNamePhoneticProperty:
    case kABPersonLastNamePhoneticProperty:
    case kABPersonMiddleNamePhoneticProperty:
    case kABPersonOrganizationProperty:
    case kABPersonJobTitleProperty:
    case kABPersonDepartmentProperty:
    case kABPersonNoteProperty:
      return kABStringPropertyType;
    // The kind is stored as an integer whose values are kABPersonKindPerson and
    // kABPersonKindOrganization.
    case kABPersonKindProperty:
      return kABIntegerPropertyType;
    case kABPersonBirthdayProperty:
    case kABPersonCreationDateProperty:
    case kABPersonModificationDateProperty:
      return kABDateTimePropertyType;
    // Lists of labelled strings; dated entries and map entries have their own multi kinds below.
    case kABPersonEmailProperty:
    case kABPersonPhoneProperty:
    case kABPersonURLProperty:
    case kABPersonRelatedNamesProperty:
      return kABMultiStringPropertyType;
    case kABPersonDateProperty:
      return kABMultiDateTimePropertyType;
    case kABPersonAddressProperty:
    case kABPersonInstantMessageProperty:
    case kABPersonSocialProfileProperty:
      return kABMultiDictionaryPropertyType;
    default:
      return kABInvalidPropertyType;
  }
}

}  // namespace platform::addressbook
