/*
 * Maps each card part to the record properties its lines hold; the writer reuses a part's read
 * lines only while all of those properties still equal what was read.
 */
#include "platform/addressbook/VCardSource.h"

namespace platform::addressbook {

const std::vector<PropertyID>& propertiesOfVCardPart(VCardPart part) {
  // Built once, on the first call; the photo's list is empty because its image data is compared on
  // its own.
  static const std::map<VCardPart, std::vector<PropertyID>> properties = {
      {VCardPart::Names,
       {kABPersonFirstNameProperty, kABPersonLastNameProperty, kABPersonMiddleNameProperty, kABPersonPrefixProperty,
        kABPersonSuffixProperty}},
      {VCardPart::PhoneticFirst, {kABPersonFirstNamePhoneticProperty}},
      {VCardPart::PhoneticMiddle, {kABPersonMiddleNamePhoneticProperty}},
      {VCardPart::PhoneticLast, {kABPersonLastNamePhoneticProperty}},
      {VCardPart::Nickname, {kABPersonNicknameProperty}},
      {VCardPart::Organization, {kABPersonOrganizationProperty, kABPersonDepartmentProperty}},
      {VCardPart::JobTitle, {kABPersonJobTitleProperty}},
      {VCardPart::Kind, {kABPersonKindProperty}},
      {VCardPart::Birthday, {kABPersonBirthdayProperty}},
      {VCardPart::Note, {kABPersonNoteProperty}},
      {VCardPart::Photo, {}},
  };
  // Every VCardPart has an entry, so at() does not throw for any enumerator.
  return properties.at(part);
}

}  // namespace platform::addressbook
