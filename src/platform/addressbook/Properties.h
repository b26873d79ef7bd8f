#pragma once

#include <cstdint>
#include <string_view>

// The address book's property identifiers, their value kinds, the keys of address,
// instant-message and social-profile maps, and the predefined labels in their stored
// form. The numbering and the stored forms are this platform's own.
namespace platform::addressbook {

using PropertyID = std::int32_t;

// Value kinds of a property, as `typeOfProperty` reports them.
enum PropertyType : std::int32_t {
  kABInvalidPropertyType = 0,
  kABStringPropertyType = 1,
  kABIntegerPropertyType = 2,
  kABRealPropertyType = 3,
  kABDateTimePropertyType = 4,
  kABDictionaryPropertyType = 5,
  kABMultiStringPropertyType = 257,
  kABMultiIntegerPropertyType = 258,
  kABMultiRealPropertyType = 259,
  kABMultiDateTimePropertyType = 260,
  kABMultiDictionaryPropertyType = 261,
};

inline constexpr PropertyID kABPersonFirstNameProperty = 0;
inline constexpr PropertyID kABPersonLastNameProperty = 1;
inline constexpr PropertyID kABPersonMiddleNameProperty = 2;
inline constexpr PropertyID kABPersonPrefixProperty = 3;
inline constexpr PropertyID kABPersonSuffixProperty = 4;
inline constexpr PropertyID kABPersonNicknameProperty = 5;
inline constexpr PropertyID kABPersonFirstNamePhoneticProperty = 6;
inline constexpr PropertyID kABPersonLastNamePhoneticProperty = 7;
inline constexpr PropertyID kABPersonMiddleNamePhoneticProperty = 8;
inline constexpr PropertyID kABPersonOrganizationProperty = 9;
inline constexpr PropertyID kABPersonJobTitleProperty = 10;
inline constexpr PropertyID kABPersonDepartmentProperty = 11;
inline constexpr PropertyID kABPersonBirthdayProperty = 12;
inline constexpr PropertyID kABPersonNoteProperty = 13;
inline constexpr PropertyID kABPersonEmailProperty = 14;
inline constexpr PropertyID kABPersonAddressProperty = 15;
inline constexpr PropertyID kABPersonDateProperty = 16;
inline constexpr PropertyID kABPersonKindProperty = 17;
inline constexpr PropertyID kABPersonPhoneProperty = 18;
inline constexpr PropertyID kABPersonInstantMessageProperty = 19;
inline constexpr PropertyID kABPersonURLProperty = 20;
inline constexpr PropertyID kABPersonRelatedNamesProperty = 21;
inline constexpr PropertyID kABPersonSocialProfileProperty = 22;
inline constexpr PropertyID kABPersonCreationDateProperty = 23;
inline constexpr PropertyID kABPersonModificationDateProperty = 24;

// The kind of a property identifier; kABInvalidPropertyType for one that is unknown.
PropertyType typeOfProperty(PropertyID property);

// Values of kABPersonKindProperty.
inline constexpr std::int64_t kABPersonKindPerson = 0;
inline constexpr std::int64_t kABPersonKindOrganization = 1;

// Keys of an address map.
inline constexpr std::string_view kABPersonAddressStreetKey = "Street";
inline constexpr std::string_view kABPersonAddressCityKey = "City";
inline constexpr std::string_view kABPersonAddressStateKey = "State";
inline constexpr std::string_view kABPersonAddressZIPKey = "ZIP";
inline constexpr std::string_view kABPersonAddressCountryKey = "Country";
inline constexpr std::string_view kABPersonAddressCountryCodeKey = "CountryCode";

// Keys of an instant-message map and of a social-profile map.
inline constexpr std::string_view kABPersonInstantMessageServiceKey = "service";
inline constexpr std::string_view kABPersonInstantMessageUsernameKey = "username";
inline constexpr std::string_view kABPersonSocialProfileServiceKey = "service";
inline constexpr std::string_view kABPersonSocialProfileUsernameKey = "username";
inline constexpr std::string_view kABPersonSocialProfileURLKey = "url";

// Predefined labels, in the form the address book stores them. A label that is not
// one of these is a custom label, stored as the user typed it.
inline constexpr std::string_view kABHomeLabel = "<Home>";
inline constexpr std::string_view kABWorkLabel = "<Work>";
inline constexpr std::string_view kABOtherLabel = "<Other>";
inline constexpr std::string_view kABPersonPhoneMainLabel = "<Main>";
inline constexpr std::string_view kABPersonPhoneMobileLabel = "<Mobile>";
inline constexpr std::string_view kABPersonPhoneIPhoneLabel = "<iPhone>";
inline constexpr std::string_view kABPersonPhoneHomeFAXLabel = "<HomeFAX>";
inline constexpr std::string_view kABPersonPhoneWorkFAXLabel = "<WorkFAX>";
inline constexpr std::string_view kABPersonPhonePagerLabel = "<Pager>";
inline constexpr std::string_view kABPersonHomePageLabel = "<HomePage>";
inline constexpr std::string_view kABPersonAnniversaryLabel = "<Anniversary>";

}  // namespace platform::addressbook
