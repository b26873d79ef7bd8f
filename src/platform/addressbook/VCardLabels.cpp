/*
 * Converts the labels stored on multi-value entries to and from their vCard forms: TYPE words and
 * the X-ABLabel text of an entry's group. Reading picks a label from the lowercased TYPE values by
 * entry kind; phone words are tried narrowest first, then places, then a custom "X-" type. Writing
 * gives TYPE words only for labels vCard can name and returns none for the rest, which then travel
 * as X-ABLabel. The predefined list decides which labels are wrapped in the "_$!" and "!$_"
 * markers, both ways.
 */
#include "platform/addressbook/VCardLabels.h"

#include <algorithm>
#include <array>

#include "platform/addressbook/Properties.h"
#include "platform/foundation/Ascii.h"

namespace platform::addressbook {
namespace {

// The labels written inside the group-label markers; on reading, the inner text is matched against
// these without regard to ASCII case.
constexpr std::array<std::string_view, 11> kPredefinedLabels{
    kABHomeLabel,
    kABWorkLabel,
    kABOtherLabel,
    kABPersonPhoneMainLabel,
    kABPersonPhoneMobileLabel,
    kABPersonPhoneIPhoneLabel,
    kABPersonPhoneHomeFAXLabel,
    kABPersonPhoneWorkFAXLabel,
    kABPersonPhonePagerLabel,
    kABPersonHomePageLabel,
    kABPersonAnniversaryLabel,
};

constexpr std::string_view kGroupLabelOpen = "_$!";
constexpr std::string_view kGroupLabelClose = "!$_";

bool hasType(const std::vector<VCardType>& types, std::string_view lower) {
  return std::ranges::any_of(types, [lower](const VCardType& type) { return type.lower == lower; });
}

// Types that only qualify an entry ("pref", "voice", "internet", ...) are not labels,
// but a type such as "X-Boat" is the phone's way of writing a custom label.
std::optional<std::string> customLabel(const std::vector<VCardType>& types) {
  for (const auto& type : types) {
    // The size check keeps a bare "x-" from giving an empty label. Only the first such type
    // counts, and its case is kept as written: "X-Boat" gives "Boat".
    if (type.lower.size() > 2 && type.lower.starts_with("x-")) return type.text.substr(2);
  }
  return std::nullopt;
}

std::optional<std::string> placeLabel(const std::vector<VCardType>& types) {
  if (hasType(types, "home")) return std::string(kABHomeLabel);
  if (hasType(types, "work")) return std::string(kABWorkLabel);
  if (hasType(types, "other")) return std::string(kABOtherLabel);
  return std::nullopt;
}

std::optional<std::string> phoneLabel(const std::vector<VCardType>& types) {
  // The narrowest word wins: phones write "CELL;VOICE" and "IPHONE;CELL", and a fax
  // comes with the place it is at. A fax with no place is taken for a work fax, as we
  // have no label for other faxes.
  if (hasType(types, "iphone")) return std::string(kABPersonPhoneIPhoneLabel);
  // Tested before fax and place, so "IPHONE;CELL" gives the iPhone label and "CELL;HOME" gives the
  // mobile label.
  if (hasType(types, "cell") || hasType(types, "mobile")) return std::string(kABPersonPhoneMobileLabel);
  // Tested before the places, so "HOME;FAX" gives the home fax label rather than kABHomeLabel.
  if (hasType(types, "fax")) {
    return std::string(hasType(types, "home") ? kABPersonPhoneHomeFAXLabel : kABPersonPhoneWorkFAXLabel);
  }
  if (hasType(types, "pager")) return std::string(kABPersonPhonePagerLabel);
  if (hasType(types, "main")) return std::string(kABPersonPhoneMainLabel);
  // Only after every phone word: "WORK;VOICE" gives kABWorkLabel, since "voice" matches nothing.
  if (auto place = placeLabel(types)) return place;
  if (auto custom = customLabel(types)) return custom;
  // A number marked preferred and nothing else is the main number.
  if (hasType(types, "pref")) return std::string(kABPersonPhoneMainLabel);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> labelForVCardTypes(VCardEntryKind kind, const std::vector<VCardType>& types) {
  switch (kind) {
    case VCardEntryKind::Phone:
      return phoneLabel(types);
    case VCardEntryKind::URL:
      if (hasType(types, "homepage")) return std::string(kABPersonHomePageLabel);
      // A URL that is not a homepage takes the same place or custom rule as an email.
      [[fallthrough]];
    case VCardEntryKind::Email:
    case VCardEntryKind::Address:
    case VCardEntryKind::InstantMessage:
      if (auto place = placeLabel(types)) return place;
      return customLabel(types);
    case VCardEntryKind::Date:
    case VCardEntryKind::RelatedName:
      if (hasType(types, "other")) return std::string(kABOtherLabel);
      return customLabel(types);
    case VCardEntryKind::SocialProfile:
      // The types of a social profile name its service, not a label.
      return std::nullopt;
  }
  // Reached only for a kind value outside the enumerators.
  return std::nullopt;
}

std::optional<std::vector<std::string_view>> vCardTypesForLabel(VCardEntryKind kind,
                                                                const std::optional<std::string>& label) {
  using Types = std::vector<std::string_view>;
  // Writing no TYPE for both cases makes them read back as kABOtherLabel under the import rule.
  if (!label || *label == kABOtherLabel) return Types{};
  // Dates, related names and social profiles get no place words, so "home" on them must travel as
  // X-ABLabel.
  const bool places = kind == VCardEntryKind::Email || kind == VCardEntryKind::Address || kind == VCardEntryKind::URL ||
                      kind == VCardEntryKind::InstantMessage || kind == VCardEntryKind::Phone;
  if (places && *label == kABHomeLabel) return Types{"HOME"};
  if (places && *label == kABWorkLabel) return Types{"WORK"};
  if (kind == VCardEntryKind::Phone) {
    if (*label == kABPersonPhoneMobileLabel) return Types{"CELL"};
    // Readers that know no iPhone still see a mobile number.
    if (*label == kABPersonPhoneIPhoneLabel) return Types{"CELL", "IPHONE"};
    if (*label == kABPersonPhoneMainLabel) return Types{"MAIN"};
    if (*label == kABPersonPhoneHomeFAXLabel) return Types{"HOME", "FAX"};
    if (*label == kABPersonPhoneWorkFAXLabel) return Types{"WORK", "FAX"};
    if (*label == kABPersonPhonePagerLabel) return Types{"PAGER"};
  }
  // Custom labels, and labels such as the homepage or anniversary ones, have no TYPE here.
  return std::nullopt;
}

std::string labelFromVCardGroupLabel(std::string_view text) {
  // The strict comparison sends a text that is only the two markers back unchanged.
  if (text.size() > kGroupLabelOpen.size() + kGroupLabelClose.size() && text.starts_with(kGroupLabelOpen) &&
      text.ends_with(kGroupLabelClose)) {
    const auto inner =
        text.substr(kGroupLabelOpen.size(), text.size() - kGroupLabelOpen.size() - kGroupLabelClose.size());
    for (const auto predefined : kPredefinedLabels) {
      if (foundation::equalsIgnoringAsciiCase(inner, predefined)) return std::string(predefined);
    }
    // Strips one pair of angle brackets from a wrapped name with no predefined match; the size
    // check leaves "<>" as it is.
    if (inner.size() > 2 && inner.front() == '<' && inner.back() == '>')
      return std::string(inner.substr(1, inner.size() - 2));
    return std::string(inner);
  }
  return std::string(text);
}

std::string vCardGroupLabelFromLabel(std::string_view label) {
  // A case-sensitive exact match: only the stored predefined labels are wrapped, and custom labels
  // go out plain.
  if (std::ranges::find(kPredefinedLabels, label) != kPredefinedLabels.end()) {
    std::string text(kGroupLabelOpen);
    text += label;
    text += kGroupLabelClose;
    return text;
  }
  return std::string(label);
}

const std::vector<VCardMessagingService>& vCardMessagingServices() {
  // Built once, on the first call, and shared by every later call.
  static const std::vector<VCardMessagingService> services{
      {"AIM", "aim", "X-AIM"},
      {"Jabber", "xmpp", "X-JABBER"},
      {"MSN", "msnim", "X-MSN"},
      {"Yahoo", "ymsgr", "X-YAHOO"},
      {"ICQ", "icq", "X-ICQ"},
      {"Skype", "skype", "X-SKYPE"},
      {"GoogleTalk", "gtalk", "X-GOOGLE-TALK"},
      {"QQ", "qq", "X-QQ"},
      {"GaduGadu", "gg", "X-GADUGADU"},
  };
  return services;
}

}  // namespace platform::addressbook
