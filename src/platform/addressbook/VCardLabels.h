#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the labels of multi-value entries travel in vCards, both ways. A label goes as
// TYPE parameters where vCard has words for it, and otherwise as the X-ABLabel property
// of the entry's group ("item1.TEL" + "item1.X-ABLabel"), which address books write for
// custom labels and in the "_$!<Name>!$_" form for predefined ones.
//
// The rule on import, the same for every kind of entry: the group's X-ABLabel wins, then
// what the TYPE values name, and an entry that names nothing is kABOtherLabel. So every
// imported entry has a label, and an entry exported without one reads back as "other".
namespace platform::addressbook {

// The kinds of multi-value entries whose labels differ in TYPE words.
enum class VCardEntryKind { Phone, Email, Address, URL, InstantMessage, Date, RelatedName, SocialProfile };

// One TYPE value as written, and lowercased for matching.
struct VCardType {
  std::string text;
  std::string lower;
};

// The stored label that the TYPE values name for an entry of `kind`, or none when they
// name no label (only "pref", "voice", "internet" and the like). An unknown "X-Name" type
// is the custom label "Name", as phones write custom labels.
std::optional<std::string> labelForVCardTypes(VCardEntryKind kind, const std::vector<VCardType>& types);

// The TYPE values that read back as `label` on an entry of `kind` (no values for
// kABOtherLabel and for no label), or none when no TYPE names it and it needs X-ABLabel.
std::optional<std::vector<std::string_view>> vCardTypesForLabel(VCardEntryKind kind,
                                                                const std::optional<std::string>& label);

// An X-ABLabel text as a stored label: "_$!<Home>!$_" is kABHomeLabel; an address book's
// "_$!<Name>!$_" that we have no label for is the custom label "Name"; any other text is a
// custom label as it is.
std::string labelFromVCardGroupLabel(std::string_view text);
// The X-ABLabel text of a stored label.
std::string vCardGroupLabelFromLabel(std::string_view label);

// Instant-message services: the service name we store, the URI scheme of IMPP values and
// the older X- property that carries the account.
struct VCardMessagingService {
  std::string_view service;
  std::string_view scheme;
  std::string_view property;
};
const std::vector<VCardMessagingService>& vCardMessagingServices();

}  // namespace platform::addressbook
