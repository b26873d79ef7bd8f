// Our own vCard 2.1 writer and reader. They pair with each other rather than with the
// platform's vCard format: the same property names, parameters and field positions,
// including an address's state before its city.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "mendaro/results/cards/ContactCardReading.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/text/Base64EncDec.h"
#include "mendaro/results/text/CaseInsensitiveIndexing.h"
#include "platform/addressbook/Labels.h"
#include "platform/addressbook/Properties.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;
using platform::foundation::Date;
using platform::foundation::CalendarDay;

constexpr std::string_view kLineEnd = "\r\n";

// ---------------------------------------------------------------------------------------
// Writing

template <class T>
const T* valueOf(const PersonDictionary& dictionary, ab::PropertyID key) {
  const auto it = dictionary.find(key);
  return it == dictionary.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string_view textOrEmpty(const PersonDictionary& dictionary, ab::PropertyID key) {
  const auto* text = valueOf<std::string>(dictionary, key);
  return text ? std::string_view(*text) : std::string_view();
}

std::string_view fieldOr(const ab::Dictionary& map, std::string_view key, std::string_view fallback = {}) {
  const auto it = map.find(key);
  return it == map.end() ? fallback : std::string_view(it->second);
}

// The entry's label as the writer compares it: the key through the label localisation,
// which hands a whole key back unchanged, less its three position digits.
std::string entryLabel(const std::string& key) {
  const std::string localized = ab::copyLocalizedLabel(key);
  return localized.size() > 3 ? localized.substr(3) : std::string();
}

// How a text entry with one of the predefined labels starts its line.
struct LabelledStart {
  std::string_view label;
  std::string_view start;
};

constexpr std::array<LabelledStart, 8> kPhoneStarts{{
    {ab::kABPersonPhoneMainLabel, "TEL;TYPE=pref:"},
    {ab::kABPersonPhoneMobileLabel, "TEL;TYPE=cell:"},
    {ab::kABPersonPhoneIPhoneLabel, "TEL;TYPE=iPhone:"},
    {ab::kABPersonPhoneHomeFAXLabel, "TEL;TYPE=home,fax:"},
    {ab::kABPersonPhoneWorkFAXLabel, "TEL;TYPE=work,fax:"},
    {ab::kABHomeLabel, "TEL;TYPE=home:"},
    {ab::kABWorkLabel, "TEL;TYPE=work:"},
    {ab::kABOtherLabel, "TEL;TYPE=other:"},
}};

constexpr std::array<LabelledStart, 3> kEmailStarts{{
    {ab::kABHomeLabel, "EMAIL;TYPE=HOME:"},
    {ab::kABWorkLabel, "EMAIL;TYPE=WORK:"},
    {ab::kABOtherLabel, "EMAIL;TYPE=OTHER:"},
}};

constexpr std::array<LabelledStart, 4> kURLStarts{{
    {ab::kABPersonHomePageLabel, "URL;TYPE=WEB:"},
    {ab::kABHomeLabel, "URL;TYPE=HOME:"},
    {ab::kABWorkLabel, "URL;TYPE=WORK:"},
    {ab::kABOtherLabel, "URL;TYPE=OTHER:"},
}};

// Only these address labels are written; an address with any other label, or none, is left out.
constexpr std::array<LabelledStart, 3> kAddressTypes{{
    {ab::kABHomeLabel, "HOME"},
    {ab::kABWorkLabel, "WORK"},
    {ab::kABOtherLabel, "OTHER"},
}};

const LabelledStart* find(std::span<const LabelledStart> table, std::string_view label) {
  for (const auto& entry : table) {
    if (entry.label == label) return &entry;
  }
  return nullptr;
}

// One line per text entry: a predefined label's own start, a custom label as the type
// itself, and the bare property name for an entry without a label.
void writeTextEntries(std::string& out, const MultiValueMap* entries, std::string_view property,
                      std::span<const LabelledStart> starts) {
  if (!entries) return;
  for (const auto& [key, value] : *entries) {
    const auto* text = std::get_if<std::string>(&value);
    if (!text) continue;
    const std::string label = entryLabel(key);
    if (const auto* predefined = find(starts, label)) {
      out += predefined->start;
    } else if (!label.empty()) {
      out.append(property).append(";TYPE=").append(label).append(":");
    } else {
      out.append(property).append(":");
    }
    out.append(*text).append(kLineEnd);
  }
}

void writeAddresses(std::string& out, const MultiValueMap* entries) {
  if (!entries) return;
  for (const auto& [key, value] : *entries) {
    const auto* address = std::get_if<ab::Dictionary>(&value);
    const auto* type = find(kAddressTypes, entryLabel(key));
    if (!address || !type) continue;
    out.append("ADR;TYPE=").append(type->start).append(":;;");
    // State before city, which the reader expects.
    out.append(fieldOr(*address, ab::kABPersonAddressStreetKey)).append(";");
    out.append(fieldOr(*address, ab::kABPersonAddressStateKey)).append(";");
    out.append(fieldOr(*address, ab::kABPersonAddressCityKey)).append(";");
    out.append(fieldOr(*address, ab::kABPersonAddressZIPKey)).append(";");
    out.append(fieldOr(*address, ab::kABPersonAddressCountryKey, "United States")).append(kLineEnd);
    out.append("X-ABADR;TYPE=").append(type->start).append(":");
    out.append(fieldOr(*address, ab::kABPersonAddressCountryCodeKey, "us")).append(kLineEnd);
  }
}

// The photo re-encoded as JPEG in Base64 lines. Data that is not a picture we can
// decode is left out rather than sent under a JPEG type it does not have.
void writePhoto(std::string& out, const PhotoData& data) {
  const auto image = platform::graphics::Image::imageWithData(data);
  if (!image) return;
  const auto jpeg = platform::graphics::JpegCodec::encode(*image, 1.0);
  if (!jpeg) return;
  out.append("PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n");
  out.append(Base64EncDec::stringEncodedWithBase64(*jpeg, 72, 1)).append(kLineEnd);
}

template <class Write>
void forEachMap(const MultiValueMap* entries, Write write) {
  if (!entries) return;
  for (const auto& [key, value] : *entries) {
    if (const auto* map = std::get_if<ab::Dictionary>(&value)) write(*map);
  }
}

// ---------------------------------------------------------------------------------------
// Reading

// Every CR LF followed by a space or a tab becomes a single space.
std::string unfolded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 2 < text.size() && text[i + 1] == '\n' && (text[i + 2] == ' ' || text[i + 2] == '\t')) {
      out += ' ';
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Cuts the text into pieces up to delimiters, passing over spaces and tabs before each
// piece. Line breaks are not passed over, so a piece may run across lines.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() {
    skipBlanks();
    return position_ >= text_.size();
  }

  // Everything up to the delimiter, or to the end when there is none; none when that is nothing.
  std::optional<std::string_view> scanUpTo(std::string_view delimiter) {
    skipBlanks();
    const std::size_t end = std::min(text_.find(delimiter, position_), text_.size());
    if (end == position_) return std::nullopt;
    const std::string_view piece = text_.substr(position_, end - position_);
    position_ = end;
    return piece;
  }

  bool scan(std::string_view literal) {
    skipBlanks();
    if (text_.substr(position_).substr(0, literal.size()) != literal) return false;
    position_ += literal.size();
    return true;
  }

 private:
  void skipBlanks() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) ++position_;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

bool sameIgnoringCase(const std::string& text, std::string_view other) {
  return CaseInsensitiveIndexing::indexOfCaseInsensitiveString(std::span(&text, 1), other).has_value();
}

// The parts of a property's name: the property itself, then its parameters.
class NameParts {
 public:
  explicit NameParts(std::string_view name)
      : parts_(platform::foundation::componentsSeparatedByCharacters(name, ";=,.")) {}

  const std::string& property() const { return parts_.front(); }
  bool has(std::string_view part) const {
    return CaseInsensitiveIndexing::indexOfCaseInsensitiveString(parts_, part).has_value();
  }
  // The label of a line that reads exactly PROPERTY;TYPE=label, for a label that
  // matched none of the predefined ones.
  std::optional<std::string> customLabel() const {
    if (parts_.size() != 3 || !sameIgnoringCase(parts_[1], "TYPE") || parts_[2].empty()) return std::nullopt;
    return parts_[2];
  }

 private:
  std::vector<std::string> parts_;
};

std::string phoneLabel(const NameParts& name) {
  // The two fax labels before home and work, and the kinds of line before PREF and
  // VOICE, which other writers add to many lines.
  if (name.has("FAX") && name.has("HOME")) return std::string(ab::kABPersonPhoneHomeFAXLabel);
  if (name.has("FAX") && name.has("WORK")) return std::string(ab::kABPersonPhoneWorkFAXLabel);
  if (name.has("CELL")) return std::string(ab::kABPersonPhoneMobileLabel);
  if (name.has("iPhone")) return std::string(ab::kABPersonPhoneIPhoneLabel);
  if (name.has("HOME")) return std::string(ab::kABHomeLabel);
  if (name.has("WORK")) return std::string(ab::kABWorkLabel);
  if (name.has("PREF") || name.has("VOICE")) return std::string(ab::kABPersonPhoneMainLabel);
  if (name.has("OTHER")) return std::string(ab::kABOtherLabel);
  return name.customLabel().value_or(std::string(ab::kABOtherLabel));
}

std::string emailLabel(const NameParts& name) {
  if (name.has("WORK")) return std::string(ab::kABWorkLabel);
  if (name.has("HOME")) return std::string(ab::kABHomeLabel);
  if (name.has("OTHER")) return std::string(ab::kABOtherLabel);
  return name.customLabel().value_or(std::string(ab::kABHomeLabel));
}

std::string urlLabel(const NameParts& name) {
  if (name.has("WEB")) return std::string(ab::kABPersonHomePageLabel);
  if (name.has("WORK")) return std::string(ab::kABWorkLabel);
  if (name.has("HOME")) return std::string(ab::kABHomeLabel);
  if (name.has("OTHER")) return std::string(ab::kABOtherLabel);
  return name.customLabel().value_or(std::string(ab::kABPersonHomePageLabel));
}

std::string_view addressLabel(const NameParts& name) {
  if (name.has("WORK")) return ab::kABWorkLabel;
  if (name.has("HOME")) return ab::kABHomeLabel;
  return ab::kABOtherLabel;
}

MultiValueMap& multiValues(PersonDictionary& dictionary, ab::PropertyID property) {
  auto& value = dictionary[property];
  if (!std::holds_alternative<MultiValueMap>(value)) value = MultiValueMap{};
  return std::get<MultiValueMap>(value);
}

void addEntry(PersonDictionary& dictionary, ab::PropertyID property, std::string_view label, MultiValueEntry value) {
  auto& entries = multiValues(dictionary, property);
  entries.emplace(ContactCardReading::multiValueKey(entries.size(), label), std::move(value));
}

// Value parts are read only when they have characters: an empty part is a missing
// value, and a person dictionary keeps no empty placeholders.
void setPart(PersonDictionary& dictionary, ab::PropertyID property, const std::vector<std::string>& parts,
             std::size_t index) {
  if (index < parts.size() && !parts[index].empty()) dictionary[property] = parts[index];
}

void setField(ab::Dictionary& address, std::string_view key, const std::vector<std::string>& parts, std::size_t index) {
  if (index < parts.size() && !parts[index].empty()) address[std::string(key)] = parts[index];
}

// Property names the reader knows by the first part of a line's name, in the order
// they are tested.
enum class Property { N, Nickname, PhoneticFirstName, PhoneticLastName, Title, Note, Org, Birthday, Tel, Email, URL };

const std::vector<std::string>& propertyNames() {
  static const std::vector<std::string> names{
      "N",     "NICKNAME", "X-PHONETIC-FIRST-NAME", "X-PHONETIC-LAST-NAME", "TITLE", "NOTE", "ORG", "BDAY", "TEL",
      "EMAIL", "URL"};
  return names;
}

void readProperty(Property property, const NameParts& name, std::string_view value, PersonDictionary& card) {
  const std::string whole(value);
  switch (property) {
    case Property::N: {
      const auto parts = platform::foundation::componentsSeparatedByCharacters(value, ";");
      setPart(card, ab::kABPersonLastNameProperty, parts, 0);
      setPart(card, ab::kABPersonFirstNameProperty, parts, 1);
      break;
    }
    case Property::Nickname:
      card[ab::kABPersonNicknameProperty] = whole;
      break;
    case Property::PhoneticFirstName:
      card[ab::kABPersonFirstNamePhoneticProperty] = whole;
      break;
    case Property::PhoneticLastName:
      card[ab::kABPersonLastNamePhoneticProperty] = whole;
      break;
    case Property::Title:
      card[ab::kABPersonJobTitleProperty] = whole;
      break;
    case Property::Note:
      card[ab::kABPersonNoteProperty] = whole;
      break;
    case Property::Org: {
      const auto parts = platform::foundation::componentsSeparatedByCharacters(value, ";");
      setPart(card, ab::kABPersonOrganizationProperty, parts, 0);
      setPart(card, ab::kABPersonDepartmentProperty, parts, 1);
      break;
    }
    case Property::Birthday:
      // Eight digits, year, month and day: the first moment of that day on the device,
      // also where the zone skips its midnight.
      if (const auto day = CalendarDay::fromBasicString(value)) card[ab::kABPersonBirthdayProperty] = day->start();
      break;
    case Property::Tel:
      addEntry(card, ab::kABPersonPhoneProperty, phoneLabel(name), whole);
      break;
    case Property::Email:
      addEntry(card, ab::kABPersonEmailProperty, emailLabel(name), whole);
      break;
    case Property::URL:
      addEntry(card, ab::kABPersonURLProperty, urlLabel(name), whole);
      break;
  }
}

void readAddress(const NameParts& name, std::string_view value, PersonDictionary& card) {
  const auto parts = platform::foundation::componentsSeparatedByCharacters(value, ";");
  ab::Dictionary address;
  // Parts 0 and 1 (post-office box and extended address) are not kept.
  setField(address, ab::kABPersonAddressStreetKey, parts, 2);
  setField(address, ab::kABPersonAddressStateKey, parts, 3);
  setField(address, ab::kABPersonAddressCityKey, parts, 4);
  setField(address, ab::kABPersonAddressZIPKey, parts, 5);
  setField(address, ab::kABPersonAddressCountryKey, parts, 6);
  addEntry(card, ab::kABPersonAddressProperty, addressLabel(name), std::move(address));
}

// The country code goes to the first address of the line's kind. The address map is
// made even when there is none to take it.
void readCountryCode(const NameParts& name, std::string_view value, PersonDictionary& card) {
  const std::string_view label = addressLabel(name);
  for (auto& [key, entry] : multiValues(card, ab::kABPersonAddressProperty)) {
    auto* address = std::get_if<ab::Dictionary>(&entry);
    if (address && key.size() >= 3 && std::string_view(key).substr(3) == label) {
      (*address)[std::string(ab::kABPersonAddressCountryCodeKey)] = std::string(value);
      return;
    }
  }
}

void readPhoto(std::string_view value, PersonDictionary& card) {
  auto data = Base64EncDec::dataWithBase64String(value);
  if (data && !data->empty()) card[kPersonPhotoKey] = std::move(*data);
}

// Reads the lines of all cards into `cards`, one dictionary per card that has any entry.
class CardReader {
 public:
  void line(std::string_view rawName, std::string_view value) {
    const bool isVCard = sameIgnoringCase(std::string(value), "VCARD");
    // Everything before the first BEGIN:VCARD (or any line of that value) is passed over.
    if (!started_ && !isVCard) return;
    started_ = true;

    const NameParts name(rawName);
    if (sameIgnoringCase(name.property(), "END") && isVCard) {
      closeCard();
    } else if (const auto known =
                   CaseInsensitiveIndexing::indexOfCaseInsensitiveString(propertyNames(), name.property())) {
      readProperty(static_cast<Property>(*known), name, value, card_);
    } else if (name.has("ADR")) {
      readAddress(name, value, card_);
    } else if (name.has("X-ABADR")) {
      readCountryCode(name, value, card_);
    } else if (sameIgnoringCase(name.property(), "PHOTO")) {
      readPhoto(value, card_);
    }
    // Everything else (VERSION, FN, CLASS, X-properties of other writers) is ignored.
  }

  std::vector<PersonDictionary> finish() {
    closeCard();
    return std::move(cards_);
  }

 private:
  void closeCard() {
    if (!card_.empty()) cards_.push_back(std::move(card_));
    card_.clear();
  }

  bool started_ = false;
  PersonDictionary card_;
  std::vector<PersonDictionary> cards_;
};

}  // namespace

std::string ContactConverter::vCardStringFromDictionary(const PersonDictionary& dictionary,
                                                        platform::foundation::StringEncoding /*encoding*/,
                                                        bool isOutputPhoto) {
  const std::string_view first = textOrEmpty(dictionary, ab::kABPersonFirstNameProperty);
  const std::string_view last = textOrEmpty(dictionary, ab::kABPersonLastNameProperty);

  std::string out = "BEGIN:VCARD\r\nVERSION:2.1\r\n";
  out.append("FN:").append(last).append(" ").append(first).append(";;;\r\n");
  out.append("N:").append(last).append(";").append(first).append(";;;\r\n");
  const auto optionalLine = [&](std::string_view start, ab::PropertyID property) {
    if (const auto* text = valueOf<std::string>(dictionary, property)) out.append(start).append(*text).append(kLineEnd);
  };
  optionalLine("NICKNAME:", ab::kABPersonNicknameProperty);
  optionalLine("X-PHONETIC-FIRST-NAME:", ab::kABPersonFirstNamePhoneticProperty);
  optionalLine("X-PHONETIC-LAST-NAME:", ab::kABPersonLastNamePhoneticProperty);
  out.append("ORG:")
      .append(textOrEmpty(dictionary, ab::kABPersonOrganizationProperty))
      .append(";")
      .append(textOrEmpty(dictionary, ab::kABPersonDepartmentProperty))
      .append(kLineEnd);
  optionalLine("TITLE:", ab::kABPersonJobTitleProperty);
  if (const auto* birthday = valueOf<Date>(dictionary, ab::kABPersonBirthdayProperty)) {
    out.append("BDAY:").append(CalendarDay::of(*birthday).toBasicString()).append(kLineEnd);
  }
  optionalLine("NOTE:", ab::kABPersonNoteProperty);

  writeTextEntries(out, valueOf<MultiValueMap>(dictionary, ab::kABPersonPhoneProperty), "TEL", kPhoneStarts);
  writeTextEntries(out, valueOf<MultiValueMap>(dictionary, ab::kABPersonEmailProperty), "EMAIL", kEmailStarts);
  writeAddresses(out, valueOf<MultiValueMap>(dictionary, ab::kABPersonAddressProperty));
  writeTextEntries(out, valueOf<MultiValueMap>(dictionary, ab::kABPersonURLProperty), "URL", kURLStarts);

  if (const auto* photo = valueOf<PhotoData>(dictionary, kPersonPhotoKey); photo && isOutputPhoto) {
    writePhoto(out, *photo);
  }

  forEachMap(valueOf<MultiValueMap>(dictionary, ab::kABPersonInstantMessageProperty),
             [&](const ab::Dictionary& account) {
               out.append("IMPP;X-SERVICE-TYPE=").append(fieldOr(account, ab::kABPersonInstantMessageServiceKey));
               out.append(";type=pref:xmpp:").append(fieldOr(account, ab::kABPersonInstantMessageUsernameKey));
               out.append(kLineEnd);
             });
  forEachMap(valueOf<MultiValueMap>(dictionary, ab::kABPersonSocialProfileProperty),
             [&](const ab::Dictionary& profile) {
               out.append("X-SOCIALPROFILE;type=").append(fieldOr(profile, ab::kABPersonSocialProfileServiceKey));
               out.append(";x-user=").append(fieldOr(profile, ab::kABPersonSocialProfileUsernameKey));
               out.append(":").append(fieldOr(profile, ab::kABPersonSocialProfileURLKey)).append(kLineEnd);
             });

  out.append("END:VCARD\r\n");
  return out;
}

std::vector<std::uint8_t> ContactConverter::vCardFromDictionary(const PersonDictionary& dictionary,
                                                                platform::foundation::StringEncoding encoding,
                                                                bool /*isOutputPhoto*/) {
  // The photo goes in whatever the flag says, as the data form always has.
  const std::string text = vCardStringFromDictionary(dictionary, encoding, true);
  if (auto data = platform::foundation::dataUsingEncoding(text, encoding)) return std::move(*data);
  return platform::foundation::dataUsingEncoding(text, encoding, true).value_or(std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> ContactConverter::vCardFromDictionary(const PersonDictionary& dictionary,
                                                                platform::foundation::StringEncoding encoding) {
  return vCardFromDictionary(dictionary, encoding, true);
}

std::vector<PersonDictionary> ContactConverter::vCardToDictArray(std::string_view text) {
  const std::string lines = unfolded(text);
  Scanner scanner(lines);
  CardReader reader;
  while (!scanner.atEnd()) {
    // A name runs up to the next ":" even across line ends, so a line without one
    // becomes the front of the next line's name.
    const auto name = scanner.scanUpTo(":");
    std::optional<std::string_view> value;
    if (name && scanner.scan(":") && (value = scanner.scanUpTo(kLineEnd)) && scanner.scan(kLineEnd)) {
      reader.line(*name, *value);
    } else {
      scanner.scanUpTo(kLineEnd);
      scanner.scan(kLineEnd);
    }
  }
  return reader.finish();
}

}  // namespace mendaro
