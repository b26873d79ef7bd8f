#include "platform/addressbook/VCardWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCardLabels.h"
#include "platform/addressbook/VCardReader.h"
#include "platform/addressbook/VCardSource.h"
#include "platform/foundation/Ascii.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Utf8.h"

namespace platform::addressbook {
namespace {

constexpr std::size_t kLineOctets = 75;

// The picture format by its signature, for the PHOTO's TYPE.
std::string_view pictureType(const std::vector<std::uint8_t>& data) {
  const auto startsWith = [&data](std::initializer_list<std::uint8_t> signature) {
    return data.size() >= signature.size() && std::equal(signature.begin(), signature.end(), data.begin());
  };
  if (startsWith({0xFF, 0xD8, 0xFF})) return "JPEG";
  if (startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return "PNG";
  if (startsWith({'G', 'I', 'F', '8'})) return "GIF";
  return {};
}

std::string shortestNumber(double value) {
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

// The group of a content line ("item3" of "item3.X-ABLabel:..."), in lowercase; empty
// for a line without one.
std::string groupOf(std::string_view line) {
  const auto nameEnd = line.find_first_of(";:");
  const auto name = line.substr(0, nameEnd);
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return foundation::asciiLowercased(name.substr(0, dot));
}

std::string_view textIn(const Dictionary& map, std::string_view key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string_view() : std::string_view(it->second);
}

class CardWriter {
 public:
  explicit CardWriter(std::string& out) : out_(out) {}

  void write(const Person& person, VCardWriter::Bookkeeping bookkeeping) {
    person_ = &person;
    const bool keep = bookkeeping == VCardWriter::Bookkeeping::Keep;
    if (keep) source_ = person.vCardSource().get();
    if (source_ && source_->values == person.values() && source_->imageData == person.copyImageData()) {
      writeAsRead();
      return;
    }
    // The groups of the lines kept from another program are theirs: the entries' groups
    // take other names.
    if (keep) {
      for (const auto& kept : person.unmodelledVCardLines()) keepGroupOf(kept);
      if (source_) {
        for (const auto& [part, lines] : source_->partLines) {
          for (const auto& kept : lines) keepGroupOf(kept);
        }
        for (const auto& [property, entries] : source_->entryLines) {
          for (const auto& lines : entries) {
            for (const auto& kept : lines) keepGroupOf(kept);
          }
        }
      }
    }
    line("BEGIN:VCARD");
    line("VERSION:3.0");
    if (!writeKept(VCardPart::Names)) writeNames();
    if (!writeKept(VCardPart::PhoneticFirst)) writeText("X-PHONETIC-FIRST-NAME", kABPersonFirstNamePhoneticProperty);
    if (!writeKept(VCardPart::PhoneticMiddle)) writeText("X-PHONETIC-MIDDLE-NAME", kABPersonMiddleNamePhoneticProperty);
    if (!writeKept(VCardPart::PhoneticLast)) writeText("X-PHONETIC-LAST-NAME", kABPersonLastNamePhoneticProperty);
    if (!writeKept(VCardPart::Nickname)) writeText("NICKNAME", kABPersonNicknameProperty);
    if (!writeKept(VCardPart::Organization)) writeOrganization();
    if (!writeKept(VCardPart::JobTitle)) writeText("TITLE", kABPersonJobTitleProperty);
    if (!writeKept(VCardPart::Kind)) writeKind();
    writeTexts("EMAIL", kABPersonEmailProperty, VCardEntryKind::Email);
    writeTexts("TEL", kABPersonPhoneProperty, VCardEntryKind::Phone);
    writeAddresses();
    writeTexts("URL", kABPersonURLProperty, VCardEntryKind::URL);
    writeMessaging();
    writeSocialProfiles();
    writeTexts("X-ABRELATEDNAMES", kABPersonRelatedNamesProperty, VCardEntryKind::RelatedName);
    if (!writeKept(VCardPart::Birthday)) {
      if (const auto birthday = date(kABPersonBirthdayProperty)) line("BDAY:" + dayText(*birthday));
    }
    writeDates();
    if (!writeKept(VCardPart::Note)) writeText("NOTE", kABPersonNoteProperty);
    if (!writeKept(VCardPart::Photo)) writePhoto();
    if (keep) {
      for (const auto& kept : person.unmodelledVCardLines()) line(kept);
      writeBookkeeping();
    }
    line("END:VCARD");
  }

 private:
  // The card as it was read, byte for byte, but for the record's id: a card without one
  // gets its line before END, and one that names another id names the record's.
  void writeAsRead() {
    const auto& source = *source_;
    std::string text = source.text;
    const bool ended = source.endLine < source.text.size();
    const auto endsInBreak = [&text] { return !text.empty() && (text.back() == '\n' || text.back() == '\r'); };
    if (!ended && !endsInBreak()) text += source.lineBreak;
    const auto id = person_->recordID();
    if (id != kABRecordInvalidID && source.recordID != id) {
      const auto idLine = std::string(kVCardRecordIDProperty) + ':' + std::to_string(id);
      if (source.recordIDLine != std::string::npos) {
        text.replace(source.recordIDLine, source.recordIDLineLength, idLine);
      } else {
        text.insert(ended ? source.endLine : text.size(), idLine + source.lineBreak);
      }
    }
    // A card that lost its END gets one, so that the card after it stays a card of its own.
    if (!ended) text += "END:VCARD" + source.lineBreak;
    if (!endsInBreak()) text += source.lineBreak;
    out_ += text;
  }

  void keepGroupOf(std::string_view kept) {
    if (auto group = groupOf(kept); !group.empty()) keptGroups_.insert(std::move(group));
  }

  // The card's own lines of a part whose values the record still holds as they were read.
  bool writeKept(VCardPart part) {
    if (!source_) return false;
    const auto lines = source_->partLines.find(part);
    if (lines == source_->partLines.end()) return false;
    if (part == VCardPart::Photo) {
      if (source_->imageData != person_->copyImageData()) return false;
    } else {
      for (const auto property : propertiesOfVCardPart(part)) {
        const auto was = source_->values.find(property);
        const auto now = person_->copyValue(property);
        if (was == source_->values.end() ? now.has_value() : now != was->second) return false;
      }
    }
    for (const auto& kept : lines->second) line(kept);
    return true;
  }

  // The card's own lines of an entry as it was read, each read entry serving once.
  bool writeKept(PropertyID property, const MultiValue::Entry& entry) {
    if (!source_) return false;
    const auto lines = source_->entryLines.find(property);
    const auto values = source_->values.find(property);
    if (lines == source_->entryLines.end() || values == source_->values.end()) return false;
    const auto* was = std::get_if<MultiValue>(&values->second);
    if (!was) return false;
    auto& used = usedEntries_[property];
    used.resize(was->count());
    for (std::size_t i = 0; i < was->count() && i < lines->second.size(); ++i) {
      if (used[i] || lines->second[i].empty() || !(was->entries()[i] == entry)) continue;
      used[i] = true;
      for (const auto& kept : lines->second[i]) line(kept);
      return true;
    }
    return false;
  }

 private:
  // One content line, folded so that no line passes 75 octets and no UTF-8 character
  // is cut in two. Records may hold bytes that are not UTF-8 (a scanned card's, say);
  // they are written as U+FFFD, which keeps the file UTF-8 and every fold short.
  void line(std::string_view content) {
    const std::string valid = foundation::validUtf8(content);
    std::string_view text = valid;
    std::size_t limit = kLineOctets;
    while (text.size() > limit) {
      std::size_t cut = foundation::utf8Prefix(text, limit).size();
      // Valid UTF-8 has a character start within any four bytes; should the text still
      // have none, it is cut where the line is full rather than not at all.
      if (cut == 0) cut = limit;
      out_.append(text.substr(0, cut));
      out_ += "\r\n ";
      text.remove_prefix(cut);
      limit = kLineOctets - 1;  // after the leading space
    }
    out_.append(text);
    out_ += "\r\n";
  }

  std::string text(PropertyID property) const {
    const auto value = person_->copyValue(property);
    if (const auto* text = value ? std::get_if<std::string>(&*value) : nullptr) return *text;
    return {};
  }

  std::optional<foundation::Date> date(PropertyID property) const {
    const auto value = person_->copyValue(property);
    if (const auto* day = value ? std::get_if<foundation::Date>(&*value) : nullptr) return *day;
    return std::nullopt;
  }

  std::optional<MultiValue> multiValue(PropertyID property) const {
    const auto value = person_->copyValue(property);
    if (const auto* many = value ? std::get_if<MultiValue>(&*value) : nullptr) return *many;
    return std::nullopt;
  }

  void writeText(std::string_view name, PropertyID property) {
    const auto value = text(property);
    if (!value.empty()) line(std::string(name) + ':' + foundation::textValueEscaped(value));
  }

  // N and FN are in every card. FN is the name as it is shown, else the organisation;
  // a card with neither has an empty FN rather than one made up from a number.
  void writeNames() {
    const std::array parts{text(kABPersonLastNameProperty), text(kABPersonFirstNameProperty),
                           text(kABPersonMiddleNameProperty), text(kABPersonPrefixProperty),
                           text(kABPersonSuffixProperty)};
    std::string name = "N:";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) name += ';';
      name += foundation::textValueEscaped(parts[i]);
    }
    line(name);
    std::string shown;
    for (const auto* part : {&parts[3], &parts[1], &parts[2], &parts[0], &parts[4]}) {
      if (part->empty()) continue;
      if (!shown.empty()) shown += ' ';
      shown += *part;
    }
    if (shown.empty()) shown = text(kABPersonOrganizationProperty);
    line("FN:" + foundation::textValueEscaped(shown));
  }

  void writeOrganization() {
    const auto organization = text(kABPersonOrganizationProperty);
    const auto department = text(kABPersonDepartmentProperty);
    if (organization.empty() && department.empty()) return;
    std::string value = "ORG:" + foundation::textValueEscaped(organization);
    if (!department.empty()) value += ';' + foundation::textValueEscaped(department);
    line(value);
  }

  void writeKind() {
    const auto value = person_->copyValue(kABPersonKindProperty);
    const auto* kind = value ? std::get_if<std::int64_t>(&*value) : nullptr;
    if (!kind) return;
    if (*kind == kABPersonKindOrganization) line("X-ABShowAs:COMPANY");
    if (*kind == kABPersonKindPerson) line("X-ABShowAs:PERSON");
  }

  // One labelled entry. A label that TYPE can say goes as TYPE; any other goes as the
  // X-ABLabel of a group of its own, which `grouped` also asks for.
  void entry(std::string_view name, VCardEntryKind kind, const std::optional<std::string>& label,
             std::string_view parameters, std::string_view value, std::string_view groupedLine = {}) {
    const auto types = vCardTypesForLabel(kind, label);
    std::string group;
    if (!types || !groupedLine.empty()) {
      do {
        group = "item" + std::to_string(++groups_);
      } while (keptGroups_.contains(group));
      group += '.';
    }
    std::vector<std::string_view> allTypes;
    // E-mail addresses say that they are Internet ones, as 3.0 readers expect.
    if (kind == VCardEntryKind::Email) allTypes.push_back("INTERNET");
    if (types) allTypes.insert(allTypes.end(), types->begin(), types->end());
    std::string content = group + std::string(name) + std::string(parameters);
    for (std::size_t i = 0; i < allTypes.size(); ++i) {
      content += i == 0 ? ";TYPE=" : ",";
      content += allTypes[i];
    }
    content += ':';
    content += value;
    line(content);
    if (!groupedLine.empty()) line(group + std::string(groupedLine));
    if (!types) line(group + "X-ABLabel:" + foundation::textValueEscaped(vCardGroupLabelFromLabel(*label)));
  }

  void writeTexts(std::string_view name, PropertyID property, VCardEntryKind kind) {
    const auto values = multiValue(property);
    if (!values) return;
    for (const auto& each : values->entries()) {
      if (writeKept(property, each)) continue;
      const auto& [value, label] = each;
      if (const auto* text = std::get_if<std::string>(&value))
        entry(name, kind, label, "", foundation::textValueEscaped(*text));
    }
  }

  void writeAddresses() {
    const auto values = multiValue(kABPersonAddressProperty);
    if (!values) return;
    for (const auto& each : values->entries()) {
      if (writeKept(kABPersonAddressProperty, each)) continue;
      const auto& [value, label] = each;
      const auto* address = std::get_if<Dictionary>(&value);
      if (!address) continue;
      // Post office box and extended address stay empty: the street holds all its lines.
      std::string text = ";;" + foundation::textValueEscaped(textIn(*address, kABPersonAddressStreetKey));
      for (const auto key :
           {kABPersonAddressCityKey, kABPersonAddressStateKey, kABPersonAddressZIPKey, kABPersonAddressCountryKey}) {
        text += ';' + foundation::textValueEscaped(textIn(*address, key));
      }
      const auto countryCode = textIn(*address, kABPersonAddressCountryCodeKey);
      const auto grouped = countryCode.empty() ? std::string() : "X-ABADR:" + foundation::textValueEscaped(countryCode);
      entry("ADR", VCardEntryKind::Address, label, "", text, grouped);
    }
  }

  void writeMessaging() {
    const auto values = multiValue(kABPersonInstantMessageProperty);
    if (!values) return;
    for (const auto& each : values->entries()) {
      if (writeKept(kABPersonInstantMessageProperty, each)) continue;
      const auto& [value, label] = each;
      const auto* account = std::get_if<Dictionary>(&value);
      if (!account) continue;
      const auto service = textIn(*account, kABPersonInstantMessageServiceKey);
      // The scheme tells readers that know no X-SERVICE-TYPE what the account is for;
      // "im:" is the scheme of any service.
      std::string_view scheme = "im";
      for (const auto& known : vCardMessagingServices()) {
        if (known.service == service) scheme = known.scheme;
      }
      const auto parameters = service.empty() ? std::string() : ";X-SERVICE-TYPE=" + VCardWriter::parameterValue(service);
      const auto uri = std::string(scheme) + ':' + std::string(textIn(*account, kABPersonInstantMessageUsernameKey));
      entry("IMPP", VCardEntryKind::InstantMessage, label, parameters, foundation::textValueEscaped(uri));
    }
  }

  void writeSocialProfiles() {
    const auto values = multiValue(kABPersonSocialProfileProperty);
    if (!values) return;
    for (const auto& each : values->entries()) {
      if (writeKept(kABPersonSocialProfileProperty, each)) continue;
      const auto& [value, label] = each;
      const auto* profile = std::get_if<Dictionary>(&value);
      if (!profile) continue;
      std::string parameters;
      if (const auto service = textIn(*profile, kABPersonSocialProfileServiceKey); !service.empty()) {
        parameters += ";TYPE=" + VCardWriter::parameterValue(service);
      }
      if (const auto user = textIn(*profile, kABPersonSocialProfileUsernameKey); !user.empty()) {
        parameters += ";X-USER=" + VCardWriter::parameterValue(user);
      }
      entry("X-SOCIALPROFILE", VCardEntryKind::SocialProfile, label, parameters,
            foundation::textValueEscaped(textIn(*profile, kABPersonSocialProfileURLKey)));
    }
  }

  void writeDates() {
    const auto values = multiValue(kABPersonDateProperty);
    if (!values) return;
    for (const auto& each : values->entries()) {
      if (writeKept(kABPersonDateProperty, each)) continue;
      const auto& [value, label] = each;
      if (const auto* day = std::get_if<foundation::Date>(&value)) {
        entry("X-ABDATE", VCardEntryKind::Date, label, "", dayText(*day));
      }
    }
  }

  void writePhoto() {
    const auto data = person_->copyImageData();
    if (!data || data->empty()) return;
    std::string content = "PHOTO;ENCODING=b";
    if (const auto type = pictureType(*data); !type.empty()) content += ";TYPE=" + std::string(type);
    content += ':';
    content += foundation::base64Encoded(*data);
    line(content);
  }

  void writeBookkeeping() {
    if (person_->recordID() != kABRecordInvalidID) {
      line(std::string(kVCardRecordIDProperty) + ':' + std::to_string(person_->recordID()));
    }
    if (const auto created = date(kABPersonCreationDateProperty)) {
      line(std::string(kVCardCreationDateProperty) + ':' + shortestNumber(created->timeIntervalSince1970()));
    }
    if (const auto modified = date(kABPersonModificationDateProperty)) {
      line(std::string(kVCardModificationDateProperty) + ':' + shortestNumber(modified->timeIntervalSince1970()));
    }
  }

  // A date the card holds as a day: the day it falls on in the device's time zone.
  static std::string dayText(foundation::Date date) { return foundation::CalendarDay::of(date).toString(); }

  std::string& out_;
  const Person* person_ = nullptr;
  int groups_ = 0;
  std::set<std::string, std::less<>> keptGroups_;
  // The card the record was read from, when the record is written back to the book.
  const VCardSource* source_ = nullptr;
  std::map<PropertyID, std::vector<bool>> usedEntries_;
};

}  // namespace

std::string VCardWriter::parameterValue(std::string_view text) {
  std::string out;
  bool quote = false;
  for (const char c : text) {
    if (c == '"') {
      out += "^'";
    } else if (c == '\n') {
      out += "^n";
    } else if (c == '^') {
      out += "^^";
    } else if (c != '\r') {
      quote = quote || c == ':' || c == ';' || c == ',';
      out += c;
    }
  }
  return quote ? '"' + out + '"' : out;
}

std::string VCardWriter::write(std::span<const std::shared_ptr<Person>> people, Bookkeeping bookkeeping) {
  std::string out;
  for (const auto& person : people) {
    if (person) CardWriter(out).write(*person, bookkeeping);
  }
  return out;
}

}  // namespace platform::addressbook
