#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/Properties.h"
#include "platform/foundation/Date.h"

namespace mendaro {

// The value of one multi-value entry: a text (e-mail, phone, web address, related name),
// a date, or a map (address, instant-message account, social profile).
using MultiValueEntry = std::variant<std::string, platform::foundation::Date, platform::addressbook::Dictionary>;

// A multi-valued property as a map keyed "%.3d%@": the entry's position from 0 in three
// digits, then its stored label (nothing when it has none). The keys sort in position
// order.
using MultiValueMap = std::map<std::string, MultiValueEntry>;

// The photo's bytes as the address book keeps them.
using PhotoData = std::vector<std::uint8_t>;

// The value under one key of a person dictionary.
using PersonDictionaryValue =
    std::variant<std::string, std::int64_t, platform::foundation::Date, MultiValueMap, PhotoData>;

// One contact as a map keyed by address-book property identifiers, and by
// `kPersonPhotoKey` for the photo. A property without a value has no key.
using PersonDictionary = std::map<platform::addressbook::PropertyID, PersonDictionaryValue>;

inline constexpr platform::addressbook::PropertyID kPersonPhotoKey = 99999;

}  // namespace mendaro
