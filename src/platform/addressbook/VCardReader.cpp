#include "platform/addressbook/VCardReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "platform/addressbook/MultiValue.h"
#include "platform/addressbook/Properties.h"
#include "platform/addressbook/VCardLabels.h"
#include "platform/addressbook/VCardWriter.h"
#include "platform/foundation/Ascii.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/CalendarDay.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Utf8.h"

namespace platform::addressbook {
namespace {

// Spaces and tabs: what a card may put around its names, parameters and values.
constexpr std::string_view kBlanks = " \t";

using Bytes = std::vector<std::uint8_t>;

// --- Text helpers ---

// Texts are UTF-8 unless the line names its charset. Old phones and mail programs
// write 8-bit text in their own code page without naming it; Windows-1252 reads the
// Latin-1 ones and more, so it is the guess when the bytes are not UTF-8.
std::string textFromBytes(std::string_view bytes, std::optional<std::string_view> charset) {
  const bool saysUtf8 = charset && (foundation::equalsIgnoringAsciiCase(*charset, "utf-8") ||
                                    foundation::equalsIgnoringAsciiCase(*charset, "utf8"));
  if (charset && !saysUtf8) {
    // A charset that ICU does not know is taken as no charset.
    if (auto converted = foundation::utf8FromCharset(bytes, std::string(*charset).c_str())) return *std::move(converted);
  }
  if (foundation::isValidUtf8(bytes)) return std::string(bytes);
  // A line that says UTF-8 but is not keeps what is readable, with replacement characters.
  return foundation::utf8FromCharset(bytes, saysUtf8 ? "UTF-8" : "windows-1252").value_or(std::string());
}

std::string decodeQuotedPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=' && i + 2 < text.size() && foundation::hexValue(text[i + 1]) >= 0 && foundation::hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(foundation::hexValue(text[i + 1]) * 16 + foundation::hexValue(text[i + 2]));
      i += 2;
    } else if (text[i] == '=' && i + 1 == text.size()) {
      // A soft line break that no line followed.
    } else {
      out += text[i];
    }
  }
  return out;
}

// Card writers use either alphabet; any byte but a blank outside it spoils the value.
std::optional<Bytes> decodeBase64(std::string_view text) {
  return foundation::base64Decoded(text, {foundation::Base64Alphabet::AlsoUrlSafe, foundation::Base64Foreign::Fail});
}

// Backslash escapes of text values. An unknown escape keeps its backslash, so that a
// Windows path in a note survives.
std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    switch (next) {
      case 'n':
      case 'N':
        out += '\n';
        break;
      case ',':
      case ';':
      case ':':
      case '\\':
        out += next;
        break;
      default:
        out += '\\';
        out += next;
        break;
    }
    ++i;
  }
  return out;
}

// The components of a structured value (N, ADR, ORG): split at semicolons that no
// backslash escapes, then unescaped.
std::vector<std::string> components(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == ';') {
      parts.push_back(unescape(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  parts.push_back(unescape(text.substr(start)));
  return parts;
}

std::string normalizeNewlines(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// --- Physical lines and cards ---

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// "BEGIN:VCARD" or "END:VCARD", in any case and spacing.
bool isBoundary(std::string_view line, std::string_view keyword) {
  const auto text = foundation::trimmedOf(line, kBlanks);
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  return foundation::equalsIgnoringAsciiCase(foundation::trimmedOf(text.substr(0, colon), kBlanks), keyword) &&
         foundation::equalsIgnoringAsciiCase(foundation::trimmedOf(text.substr(colon + 1), kBlanks), "VCARD");
}

// Whether the line is an AGENT whose value, a card of its own, follows on the next
// lines, as 2.1 writes it.
bool opensAgent(std::string_view line) {
  const auto text = foundation::trimmedOf(line, kBlanks);
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || !foundation::trimmedOf(text.substr(colon + 1), kBlanks).empty()) return false;
  auto name = text.substr(0, colon);
  name = name.substr(0, name.find(';'));
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return foundation::equalsIgnoringAsciiCase(foundation::trimmedOf(name, kBlanks), "AGENT");
}

// Agents' cards inside agents' cards are followed this deep; a deeper BEGIN starts a card
// of its own, so that no text nests without end.
constexpr int kDeepestAgent = 4;

struct CardExtent {
  // The index after the card's last line.
  std::size_t end = 0;
  // Whether that line is its END.
  bool ended = false;
};

// The lines of a card whose BEGIN came before `index`, up to and with its END. A BEGIN in
// it starts an agent's card when an empty AGENT line comes just before it; any other BEGIN
// starts the next card, and this one has lost its END.
CardExtent extentOfCard(std::span<const std::string_view> lines, std::size_t index, int depth = 0) {
  std::string_view previous;
  for (; index < lines.size(); ++index) {
    const auto line = lines[index];
    if (isBoundary(line, "END")) return {index + 1, true};
    if (isBoundary(line, "BEGIN")) {
      if (depth == kDeepestAgent || !opensAgent(previous)) return {index, false};
      const auto agent = extentOfCard(lines, index + 1, depth + 1);
      if (!agent.ended) return {agent.end, false};
      index = agent.end - 1;
      previous = {};
      continue;
    }
    if (!foundation::trimmedOf(line, kBlanks).empty()) previous = line;
  }
  return {index, false};
}

// --- Content lines: [group.]NAME *(;param) : value ---

std::size_t findUnquoted(std::string_view text, char wanted) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else if (text[i] == wanted && !quoted) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::vector<std::string_view> splitUnquoted(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto at = findUnquoted(text, separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

// A parameter value without its quotes, with the caret escapes that let a value hold
// quotes and line breaks (^' ^n ^^).
std::string parameterValue(std::string_view raw) {
  raw = foundation::trimmedOf(raw, kBlanks);
  if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '^' && i + 1 < raw.size() && (raw[i + 1] == '\'' || raw[i + 1] == 'n' || raw[i + 1] == '^')) {
      out += raw[i + 1] == '\'' ? '"' : raw[i + 1] == 'n' ? '\n' : '^';
      ++i;
    } else {
      out += raw[i];
    }
  }
  return out;
}

struct Parameter {
  std::string name;  // uppercase
  std::string value;
};

struct ContentLine {
  std::string group;  // lowercase
  std::string name;   // uppercase
  std::vector<Parameter> parameters;
  std::string value;  // as written: still encoded and escaped
  std::string text;   // the whole line, unfolded

  std::optional<std::string_view> parameter(std::string_view name) const {
    for (const auto& p : parameters) {
      if (p.name == name) return p.value;
    }
    return std::nullopt;
  }

  std::string encoding() const { return foundation::asciiLowercased(parameter("ENCODING").value_or("")); }

  std::vector<VCardType> types() const {
    std::vector<VCardType> types;
    for (const auto& p : parameters) {
      if (p.name == "TYPE") {
        types.push_back({p.value, foundation::asciiLowercased(p.value)});
      } else if (p.name == "PREF") {
        types.push_back({"pref", "pref"});
      }
    }
    return types;
  }
};

// Everything before the value. 2.1 writes bare parameters ("TEL;CELL;VOICE"), 3.0 named
// and repeated ones ("TYPE=cell,voice;TYPE=pref"), 4.0 quoted lists (TYPE="cell,voice").
// Returns the position of the value, or npos for a line without one.
std::size_t parseHead(std::string_view line, ContentLine& out) {
  const auto colon = findUnquoted(line, ':');
  if (colon == std::string_view::npos) return colon;
  const auto parts = splitUnquoted(line.substr(0, colon), ';');
  const auto name = foundation::trimmedOf(parts.front(), kBlanks);
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) {
    out.group = foundation::asciiLowercased(name.substr(0, dot));
    out.name = foundation::asciiUppercased(name.substr(dot + 1));
  } else {
    out.name = foundation::asciiUppercased(name);
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto part = foundation::trimmedOf(parts[i], kBlanks);
    if (part.empty()) continue;
    const auto equals = findUnquoted(part, '=');
    if (equals == std::string_view::npos) {
      const auto bare = foundation::asciiUppercased(part);
      const bool encoding =
          bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "B" || bare == "8BIT" || bare == "7BIT";
      out.parameters.push_back({encoding ? "ENCODING" : "TYPE", std::string(part)});
      continue;
    }
    auto parameterName = foundation::asciiUppercased(foundation::trimmedOf(part.substr(0, equals), kBlanks));
    const auto raw = part.substr(equals + 1);
    if (parameterName == "TYPE") {
      // Type lists are split on commas whether or not they are quoted.
      std::string unquoted;
      std::ranges::copy_if(raw, std::back_inserter(unquoted), [](char c) { return c != '"'; });
      for (const auto value : splitUnquoted(unquoted, ',')) {
        if (!foundation::trimmedOf(value, kBlanks).empty())
          out.parameters.push_back({"TYPE", std::string(foundation::trimmedOf(value, kBlanks))});
      }
    } else {
      out.parameters.push_back({std::move(parameterName), parameterValue(raw)});
    }
  }
  return colon + 1;
}

std::optional<ContentLine> parseContentLine(std::string_view line) {
  ContentLine parsed;
  const auto valueStart = parseHead(line, parsed);
  if (valueStart == std::string_view::npos || parsed.name.empty()) return std::nullopt;
  parsed.value = std::string(line.substr(valueStart));
  parsed.text = std::string(line);
  return parsed;
}

// The ENCODING of a line, or none while the line has no value yet.
std::optional<std::string> encodingOf(std::string_view line) {
  const auto colon = findUnquoted(line, ':');
  if (colon == std::string_view::npos) return std::nullopt;
  ContentLine head;
  parseHead(line.substr(0, colon + 1), head);
  return head.encoding();
}

bool isBase64Run(std::string_view line) {
  return !line.empty() &&
         std::ranges::all_of(line, [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '/' || c == '='; });
}

// Joins the physical lines of a card into content lines. A line that begins with a
// space or tab continues the one before: 3.0 and 4.0 drop that one whitespace, while
// 2.1 folds only where there was whitespace and keeps it. A quoted-printable value that
// ends in "=" goes on in the next line whatever it begins with, and old phones write
// Base64 photos as bare lines up to a blank one.
std::vector<std::string> contentLines(std::span<const std::string_view> lines, bool foldKeepsWhitespace) {
  std::vector<std::string> result;
  std::size_t i = 0;
  while (i < lines.size()) {
    const auto first = lines[i++];
    if (isBoundary(first, "BEGIN")) {
      // A card inside the card (a 2.1 AGENT) is not a person of the text.
      i = extentOfCard(lines, i, 1).end;
      continue;
    }
    if (foundation::trimmedOf(first, kBlanks).empty()) continue;
    std::string line(first);
    // Known once the head is whole, which is nearly always in the first line.
    auto encoding = encodingOf(line);
    while (i < lines.size()) {
      const auto next = lines[i];
      if (encoding == "quoted-printable" && line.ends_with('=') && !isBoundary(next, "END") &&
          !isBoundary(next, "BEGIN")) {
        line.pop_back();
        line += next;
      } else if (!next.empty() && (next.front() == ' ' || next.front() == '\t')) {
        line += foldKeepsWhitespace ? next : next.substr(1);
      } else if ((encoding == "base64" || encoding == "b") && isBase64Run(next)) {
        line += next;
      } else {
        break;
      }
      ++i;
      if (!encoding && next.find(':') != std::string_view::npos) encoding = encodingOf(line);
    }
    result.push_back(std::move(line));
  }
  return result;
}

std::string versionOf(std::span<const std::string_view> lines) {
  for (const auto line : lines) {
    const auto text = foundation::trimmedOf(line, kBlanks);
    if (foundation::startsWithIgnoringAsciiCase(text, "VERSION:")) return std::string(foundation::trimmedOf(text.substr(8), kBlanks));
  }
  return {};
}

// --- Values ---

// The line's value as UTF-8 text with "\n" line breaks, still escaped.
std::string decodedText(const ContentLine& line) {
  const auto encoding = line.encoding();
  std::string bytes;
  if (encoding == "quoted-printable") {
    bytes = decodeQuotedPrintable(line.value);
  } else if (encoding == "b" || encoding == "base64") {
    const auto decoded = decodeBase64(line.value);
    if (decoded) bytes.assign(decoded->begin(), decoded->end());
  } else {
    bytes = line.value;
  }
  return normalizeNewlines(textFromBytes(bytes, line.parameter("CHARSET")));
}

// A line of a card as vCard 3.0 writes it. 3.0 and 4.0 lines stay as they are; a 2.1
// line takes 3.0's form: named TYPE parameters, its text in UTF-8 without quoted-printable,
// and Base64 as "b".
std::string inVCard30(const ContentLine& line, bool from21) {
  if (!from21) return line.text;
  std::string out = line.group.empty() ? std::string() : line.group + '.';
  out += line.name;
  std::string types;
  for (const auto& [name, value] : line.parameters) {
    if (name == "TYPE") {
      types += (types.empty() ? "" : ",") + VCardWriter::parameterValue(value);
    } else if (name != "CHARSET" && name != "ENCODING") {
      out += ';' + name + '=' + VCardWriter::parameterValue(value);
    }
  }
  if (!types.empty()) out += ";TYPE=" + types;
  const auto encoding = line.encoding();
  if (encoding == "b" || encoding == "base64") return out + ";ENCODING=b:" + line.value;
  out += ':';
  for (const char c : decodedText(line)) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<Bytes> photoData(const ContentLine& line) {
  const auto encoding = line.encoding();
  if (encoding == "b" || encoding == "base64") return decodeBase64(line.value);
  // 4.0 embeds pictures as data URIs; a picture elsewhere on the web is not fetched.
  const auto value = foundation::trimmedOf(line.value, kBlanks);
  if (!foundation::startsWithIgnoringAsciiCase(value, "data:")) return std::nullopt;
  const auto comma = value.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto mediaType = value.substr(0, comma);
  if (mediaType.size() < 7 || !foundation::equalsIgnoringAsciiCase(mediaType.substr(mediaType.size() - 7), ";base64")) {
    return std::nullopt;
  }
  return decodeBase64(value.substr(comma + 1));
}

// Birthdays and other dates are days, at the first moment of the day in the device's
// time zone (midnight, or later where the zone skips midnight). A time that comes with
// the day is dropped, and forms without a year ("--0415") are skipped.
class DayReader {
 public:
  std::optional<foundation::Date> read(std::string_view text) const {
    text = foundation::trimmedOf(text, kBlanks);
    if (const auto t = text.find_first_of("Tt"); t != std::string_view::npos) text = text.substr(0, t);
    auto day = foundation::CalendarDay::fromString(text);
    if (!day) day = foundation::CalendarDay::fromBasicString(text);
    if (!day) return std::nullopt;
    return day->start();
  }
};

template <typename Number>
std::optional<Number> number(std::string_view text) {
  text = foundation::trimmedOf(text, kBlanks);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// --- Cards to records ---

class CardBuilder {
 public:
  explicit CardBuilder(const DayReader& days) : days_(days) {}

  // `from21`: the lines are vCard 2.1's, which the card's kept lines are written anew from.
  std::optional<VCardReader::Card> build(const std::vector<ContentLine>& lines, bool from21) {
    const bool hasProperties =
        std::ranges::any_of(lines, [](const ContentLine& line) { return line.name != "VERSION"; });
    if (!hasProperties) return std::nullopt;
    // Grouped labels and country codes may come before or after their entry.
    for (const auto& line : lines) {
      if (line.group.empty()) continue;
      if (line.name == "X-ABLABEL") groupLabels_.emplace(line.group, unescape(decodedText(line)));
      if (line.name == "X-ABADR") countryCodes_.emplace(line.group, unescape(decodedText(line)));
    }
    card_.person = Person::create();
    // What each line read gave the record: an entry of a multi-value, a part of the card,
    // or nothing it keeps.
    std::vector<std::pair<const ContentLine*, Place>> places;
    std::vector<const ContentLine*> unread;
    std::set<std::string, std::less<>> readGroups;
    for (const auto& line : lines) {
      const auto before = entryCounts();
      if (read(line)) {
        if (!line.group.empty()) readGroups.insert(line.group);
        places.emplace_back(&line, placeOf(line, before));
      } else if (line.name != "VERSION") {
        unread.push_back(&line);
      }
    }
    // Lines the record has no place for are kept as they are, with the grouped labels
    // of their own groups; the labels of entries the record holds go with the entries.
    for (const auto* line : unread) {
      const bool groupedLabel = line->name == "X-ABLABEL" || line->name == "X-ABADR";
      if (!groupedLabel || !readGroups.contains(line->group)) card_.unmodelledLines.push_back(inVCard30(*line, from21));
    }
    keepPlaces(lines, places, from21);
    finish();
    return std::move(card_);
  }

 private:
  struct Place {
    enum class Kind { Entry, Part, Kept, Bookkeeping } kind = Kind::Kept;
    PropertyID property = 0;
    std::size_t entry = 0;
    VCardPart part = VCardPart::Names;
  };

  std::vector<std::pair<PropertyID, MultiValue*>> multiValues() {
    return {
        {kABPersonPhoneProperty, &phones_},
        {kABPersonEmailProperty, &emails_},
        {kABPersonURLProperty, &urls_},
        {kABPersonAddressProperty, &addresses_},
        {kABPersonInstantMessageProperty, &messaging_},
        {kABPersonSocialProfileProperty, &socialProfiles_},
        {kABPersonRelatedNamesProperty, &relatedNames_},
        {kABPersonDateProperty, &dates_},
    };
  }

  std::vector<std::size_t> entryCounts() {
    std::vector<std::size_t> counts;
    for (const auto& [property, values] : multiValues()) counts.push_back(values->count());
    return counts;
  }

  Place placeOf(const ContentLine& line, const std::vector<std::size_t>& before) {
    const auto values = multiValues();
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i].second->count() > before[i]) return {Place::Kind::Entry, values[i].first, before[i]};
    }
    static const std::map<std::string_view, VCardPart> kParts = {
        {"N", VCardPart::Names},
        {"FN", VCardPart::Names},
        {"X-PHONETIC-FIRST-NAME", VCardPart::PhoneticFirst},
        {"X-PHONETIC-MIDDLE-NAME", VCardPart::PhoneticMiddle},
        {"X-PHONETIC-LAST-NAME", VCardPart::PhoneticLast},
        {"NICKNAME", VCardPart::Nickname},
        {"X-ANDROID-CUSTOM", VCardPart::Nickname},
        {"ORG", VCardPart::Organization},
        {"TITLE", VCardPart::JobTitle},
        {"X-ABSHOWAS", VCardPart::Kind},
        {"KIND", VCardPart::Kind},
        {"BDAY", VCardPart::Birthday},
        {"NOTE", VCardPart::Note},
        {"PHOTO", VCardPart::Photo},
    };
    if (const auto part = kParts.find(line.name); part != kParts.end()) return {Place::Kind::Part, 0, 0, part->second};
    if (line.name == kVCardRecordIDProperty || line.name == kVCardCreationDateProperty ||
        line.name == kVCardModificationDateProperty) {
      return {Place::Kind::Bookkeeping};
    }
    // Read, yet it gave the record nothing (an empty number): it stays as it is.
    return {};
  }

  // The lines of each entry and part, with the label lines of their groups after them.
  void keepPlaces(const std::vector<ContentLine>& lines, const std::vector<std::pair<const ContentLine*, Place>>& places,
                  bool from21) {
    auto& source = card_.source;
    std::set<std::string, std::less<>> groupsTaken;
    for (const auto& [line, place] : places) {
      std::vector<std::string>* kept = nullptr;
      switch (place.kind) {
        case Place::Kind::Entry: {
          auto& entries = source.entryLines[place.property];
          entries.resize(std::max(entries.size(), place.entry + 1));
          kept = &entries[place.entry];
          break;
        }
        case Place::Kind::Part:
          kept = &source.partLines[place.part];
          break;
        case Place::Kind::Kept:
          kept = &card_.unmodelledLines;
          break;
        case Place::Kind::Bookkeeping:
          continue;
      }
      kept->push_back(inVCard30(*line, from21));
      if (line->group.empty() || !groupsTaken.insert(line->group).second) continue;
      for (const auto& label : lines) {
        if (label.group == line->group && (label.name == "X-ABLABEL" || label.name == "X-ABADR"))
          kept->push_back(inVCard30(label, from21));
      }
    }
  }

  // Whether the record has a place for the line; it takes the value when it can.
  bool read(const ContentLine& line) {
    const auto& name = line.name;
    if (name == "PHOTO") {
      if (card_.person->hasImageData()) return true;
      if (auto data = photoData(line); data && !data->empty()) card_.person->setImageData(*std::move(data));
      return true;
    }
    const auto text = decodedText(line);
    if (name == "N") {
      readName(text);
    } else if (name == "FN") {
      if (!formattedName_) formattedName_ = unescape(text);
    } else if (name == "ORG") {
      readOrganization(text);
    } else if (name == "TITLE") {
      setText(kABPersonJobTitleProperty, unescape(text));
    } else if (name == "NICKNAME") {
      setText(kABPersonNicknameProperty, unescape(text));
    } else if (name == "NOTE") {
      addNote(unescape(text));
    } else if (name == "X-PHONETIC-FIRST-NAME") {
      setText(kABPersonFirstNamePhoneticProperty, unescape(text));
    } else if (name == "X-PHONETIC-MIDDLE-NAME") {
      setText(kABPersonMiddleNamePhoneticProperty, unescape(text));
    } else if (name == "X-PHONETIC-LAST-NAME") {
      setText(kABPersonLastNamePhoneticProperty, unescape(text));
    } else if (name == "BDAY") {
      // A day the record cannot hold (one without a year) stays in the card as it is.
      if (card_.person->copyValue(kABPersonBirthdayProperty)) return false;
      const auto day = days_.read(unescape(text));
      if (!day) return false;
      card_.person->setValue(kABPersonBirthdayProperty, *day);
    } else if (name == "ANNIVERSARY" || name == "X-ABDATE") {
      const auto day = days_.read(unescape(text));
      if (!day) return false;
      // ANNIVERSARY says what the date is; X-ABDATE leaves that to its label.
      auto label = name == "ANNIVERSARY" && !groupLabel(line) ? std::string(kABPersonAnniversaryLabel)
                                                              : labelOf(line, VCardEntryKind::Date);
      dates_.addValueAndLabel(*day, std::move(label));
    } else if (name == "TEL") {
      // 4.0 may write the number as a tel: URI.
      auto number = unescape(text);
      if (foundation::startsWithIgnoringAsciiCase(number, "tel:")) number.erase(0, 4);
      addText(phones_, line, VCardEntryKind::Phone, std::move(number));
    } else if (name == "EMAIL") {
      addText(emails_, line, VCardEntryKind::Email, unescape(text));
    } else if (name == "URL") {
      addText(urls_, line, VCardEntryKind::URL, unescape(text));
    } else if (name == "X-ABRELATEDNAMES") {
      addText(relatedNames_, line, VCardEntryKind::RelatedName, unescape(text));
    } else if (name == "ADR") {
      readAddress(line, text);
    } else if (name == "IMPP") {
      readMessagingURI(line, unescape(text));
    } else if (name == "X-SOCIALPROFILE") {
      readSocialProfile(line, unescape(text));
    } else if (name == "X-ABSHOWAS" || name == "KIND") {
      return readKind(foundation::asciiLowercased(foundation::trimmedOf(unescape(text), kBlanks)));
    } else if (name == "X-ANDROID-CUSTOM") {
      // Android's 2.1 cards carry the nickname in their own extension, among others.
      const auto parts = components(text);
      if (parts.size() < 2 || parts[0] != "vnd.android.cursor.item/nickname") return false;
      setText(kABPersonNicknameProperty, parts[1]);
    } else if (name == kVCardRecordIDProperty) {
      if (const auto id = number<RecordID>(text); id && *id > 0) card_.recordID = *id;
    } else if (name == kVCardCreationDateProperty) {
      if (const auto seconds = number<double>(text)) card_.creationDate = foundation::Date(*seconds);
    } else if (name == kVCardModificationDateProperty) {
      if (const auto seconds = number<double>(text)) card_.modificationDate = foundation::Date(*seconds);
    } else {
      return readMessagingProperty(line, unescape(text));
    }
    return true;
  }

  void setText(PropertyID property, std::string text) {
    if (text.empty() || card_.person->copyValue(property)) return;
    card_.person->setValue(property, std::move(text));
  }

  void addNote(std::string text) {
    if (text.empty()) return;
    if (!note_.empty()) note_ += '\n';
    note_ += text;
  }

  void readName(std::string_view text) {
    if (sawName_) return;
    sawName_ = true;
    auto parts = components(text);
    parts.resize(5);
    static constexpr PropertyID kParts[] = {kABPersonLastNameProperty, kABPersonFirstNameProperty,
                                            kABPersonMiddleNameProperty, kABPersonPrefixProperty,
                                            kABPersonSuffixProperty};
    for (std::size_t i = 0; i < 5; ++i) {
      if (parts[i].empty()) continue;
      nameFromN_ = true;
      setText(kParts[i], std::move(parts[i]));
    }
  }

  void readOrganization(std::string_view text) {
    auto parts = components(text);
    setText(kABPersonOrganizationProperty, parts[0]);
    // Units below the department are kept in it rather than lost.
    std::string department;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (parts[i].empty()) continue;
      if (!department.empty()) department += ", ";
      department += parts[i];
    }
    setText(kABPersonDepartmentProperty, std::move(department));
  }

  bool readKind(std::string_view kind) {
    if (kind == "company" || kind == "org" || kind == "organization") {
      card_.person->setValue(kABPersonKindProperty, kABPersonKindOrganization);
    } else if (kind == "person" || kind == "individual") {
      card_.person->setValue(kABPersonKindProperty, kABPersonKindPerson);
    } else {
      return false;
    }
    return true;
  }

  std::optional<std::string> groupLabel(const ContentLine& line) const {
    if (line.group.empty()) return std::nullopt;
    const auto it = groupLabels_.find(line.group);
    if (it == groupLabels_.end() || it->second.empty()) return std::nullopt;
    return labelFromVCardGroupLabel(it->second);
  }

  // See VCardLabels.h: the group's label, else the types', else "other".
  std::string labelOf(const ContentLine& line, VCardEntryKind kind) const {
    if (auto label = groupLabel(line)) return *std::move(label);
    if (auto label = labelForVCardTypes(kind, line.types())) return *std::move(label);
    return std::string(kABOtherLabel);
  }

  void addText(MultiValue& values, const ContentLine& line, VCardEntryKind kind, std::string text) {
    // Phones write empty fields for numbers the contact does not have.
    if (foundation::trimmedOf(text, kBlanks).empty()) return;
    values.addValueAndLabel(std::move(text), labelOf(line, kind));
  }

  // ADR is post office box; extended address; street; city; region; code; country. The
  // record has one street text, so the box and the extended address (a suite, a flat)
  // become lines of it after the street.
  void readAddress(const ContentLine& line, std::string_view text) {
    auto parts = components(text);
    parts.resize(7);
    Dictionary address;
    std::string street;
    for (const auto index : {2, 1, 0}) {
      if (parts[index].empty()) continue;
      if (!street.empty()) street += '\n';
      street += parts[index];
    }
    const std::pair<std::string_view, std::string> fields[] = {
        {kABPersonAddressStreetKey, std::move(street)}, {kABPersonAddressCityKey, parts[3]},
        {kABPersonAddressStateKey, parts[4]},           {kABPersonAddressZIPKey, parts[5]},
        {kABPersonAddressCountryKey, parts[6]},
    };
    for (const auto& [key, value] : fields) {
      if (!value.empty()) address.emplace(key, value);
    }
    if (address.empty()) return;
    if (const auto it = countryCodes_.find(line.group); !line.group.empty() && it != countryCodes_.end()) {
      if (!it->second.empty()) address.emplace(kABPersonAddressCountryCodeKey, it->second);
    }
    addresses_.addValueAndLabel(std::move(address), labelOf(line, VCardEntryKind::Address));
  }

  void addMessaging(const ContentLine& line, std::optional<std::string> service, std::string username) {
    if (foundation::trimmedOf(username, kBlanks).empty()) return;
    Dictionary account;
    if (service && !service->empty()) account.emplace(kABPersonInstantMessageServiceKey, *std::move(service));
    account.emplace(kABPersonInstantMessageUsernameKey, std::move(username));
    messaging_.addValueAndLabel(std::move(account), labelOf(line, VCardEntryKind::InstantMessage));
  }

  // IMPP holds a URI ("xmpp:jane@example.org"); the service is the X-SERVICE-TYPE that
  // address books add, else the scheme's.
  void readMessagingURI(const ContentLine& line, std::string text) {
    std::optional<std::string> service;
    if (const auto named = line.parameter("X-SERVICE-TYPE")) service = std::string(*named);
    std::string username = text;
    const auto colon = text.find(':');
    const bool hasScheme =
        colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(text[0])) &&
        std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon),
                    [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
    if (hasScheme) {
      username = text.substr(colon + 1);
      const auto scheme = foundation::asciiLowercased(text.substr(0, colon));
      if (!service) {
        const auto& services = vCardMessagingServices();
        const auto known = std::ranges::find(services, scheme, &VCardMessagingService::scheme);
        // "im:" is the scheme of no service in particular.
        if (known != services.end()) {
          service = std::string(known->service);
        } else if (scheme != "im") {
          service = scheme;
        }
      }
    }
    addMessaging(line, std::move(service), std::move(username));
  }

  // The older one-property-per-service forms: X-AIM, X-JABBER, ...
  bool readMessagingProperty(const ContentLine& line, std::string text) {
    static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
        {"X-SKYPE-USERNAME", "Skype"},
        {"X-GTALK", "GoogleTalk"},
    };
    for (const auto& [property, service] : kAliases) {
      if (line.name != property) continue;
      addMessaging(line, std::string(service), std::move(text));
      return true;
    }
    const auto& services = vCardMessagingServices();
    const auto known = std::ranges::find(services, line.name, &VCardMessagingService::property);
    if (known == services.end()) return false;
    addMessaging(line, std::string(known->service), std::move(text));
    return true;
  }

  // X-SOCIALPROFILE;TYPE=<service>;X-USER=<name>:<profile URL>
  void readSocialProfile(const ContentLine& line, std::string url) {
    Dictionary profile;
    for (const auto& type : line.types()) {
      if (type.lower == "pref" || type.lower == "home" || type.lower == "work" || type.lower == "other") continue;
      profile.emplace(kABPersonSocialProfileServiceKey, type.text);
      break;
    }
    if (const auto user = line.parameter("X-USER"); user && !user->empty()) {
      profile.emplace(kABPersonSocialProfileUsernameKey, std::string(*user));
    }
    if (!foundation::trimmedOf(url, kBlanks).empty()) profile.emplace(kABPersonSocialProfileURLKey, std::move(url));
    if (!profile.contains(kABPersonSocialProfileUsernameKey) && !profile.contains(kABPersonSocialProfileURLKey)) return;
    socialProfiles_.addValueAndLabel(std::move(profile), labelOf(line, VCardEntryKind::SocialProfile));
  }

  void finish() {
    auto& person = *card_.person;
    // FN is what a card without N is called; a company's card repeats the company in
    // it, which is no first name.
    if (!nameFromN_ && formattedName_ && !formattedName_->empty()) {
      const auto organization = person.copyValue(kABPersonOrganizationProperty);
      const auto kind = person.copyValue(kABPersonKindProperty);
      const bool company = kind && *kind == PropertyValue(kABPersonKindOrganization);
      const bool repeatsOrganization = organization && *organization == PropertyValue(*formattedName_);
      if (!company && !repeatsOrganization) setText(kABPersonFirstNameProperty, *formattedName_);
    }
    setText(kABPersonNoteProperty, std::move(note_));
    for (auto& [property, values] : multiValues()) {
      if (values->count() > 0) person.setValue(property, std::move(*values));
    }
  }

  const DayReader& days_;
  VCardReader::Card card_;
  std::map<std::string, std::string, std::less<>> groupLabels_;
  std::map<std::string, std::string, std::less<>> countryCodes_;
  bool sawName_ = false;
  bool nameFromN_ = false;
  std::optional<std::string> formattedName_;
  std::string note_;
  MultiValue phones_{kABMultiStringPropertyType};
  MultiValue emails_{kABMultiStringPropertyType};
  MultiValue urls_{kABMultiStringPropertyType};
  MultiValue relatedNames_{kABMultiStringPropertyType};
  MultiValue addresses_{kABMultiDictionaryPropertyType};
  MultiValue messaging_{kABMultiDictionaryPropertyType};
  MultiValue socialProfiles_{kABMultiDictionaryPropertyType};
  MultiValue dates_{kABMultiDateTimePropertyType};
};

}  // namespace

namespace {

// Where a line starts in the text it is a view of, and where the break after it ends.
std::size_t offsetOf(std::string_view text, std::string_view line) {
  return static_cast<std::size_t>(line.data() - text.data());
}

std::size_t afterBreak(std::string_view text, std::string_view line) {
  auto at = offsetOf(text, line) + line.size();
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  return at;
}

// The card's text, from its BEGIN line to the end of its last line's break, and its id line.
void takeText(VCardSource& source, std::string_view text, std::span<const std::string_view> card, bool ended) {
  const auto start = offsetOf(text, card.front());
  source.text = std::string(text.substr(start, afterBreak(text, card.back()) - start));
  source.endLine = ended ? offsetOf(text, card.back()) - start : source.text.size();
  const auto lineEnd = card.front().size();
  if (source.text.size() > lineEnd) {
    const bool crlf = source.text.compare(lineEnd, 2, "\r\n") == 0;
    source.lineBreak = source.text.substr(lineEnd, crlf ? 2 : 1);
  }
  for (const auto line : card) {
    const auto trimmed = foundation::trimmedOf(line, kBlanks);
    if (!foundation::startsWithIgnoringAsciiCase(trimmed, kVCardRecordIDProperty)) continue;
    const auto rest = foundation::trimmedOf(trimmed.substr(kVCardRecordIDProperty.size()), kBlanks);
    if (!rest.starts_with(':')) continue;
    source.recordIDLine = offsetOf(text, line) - start;
    source.recordIDLineLength = line.size();
    source.recordID = number<RecordID>(rest.substr(1));
    break;
  }
}

}  // namespace

VCardReader::Reading VCardReader::readWhole(std::string_view bytes) {
  // Some address books export UTF-16; with a byte-order mark it is known for what it is,
  // and the converter reads the mark and drops it.
  std::string decoded;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    decoded = foundation::utf8FromCharset(bytes, "UTF-16").value_or(std::string());
    bytes = decoded;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  Reading reading;
  // Most texts offered here hold no card at all; they are turned away before any work.
  if (!foundation::findIgnoringAsciiCase(bytes, "VCARD")) {
    reading.whole = foundation::trimmedOf(bytes, " \t\r\n").empty();
    return reading;
  }
  const auto lines = splitLines(bytes);
  const DayReader days;
  std::size_t index = 0;
  while (index < lines.size()) {
    const auto first = index;
    if (!isBoundary(lines[index++], "BEGIN")) {
      if (!foundation::trimmedOf(lines[first], kBlanks).empty()) reading.whole = false;
      continue;
    }
    const auto extent = extentOfCard(lines, index);
    if (!extent.ended) reading.whole = false;
    // The body stops before END:VCARD, or where a text that lost its END goes on.
    auto body = std::span(lines).subspan(index, extent.end - index);
    if (extent.ended) body = body.first(body.size() - 1);
    index = extent.end;

    const bool from21 = versionOf(body).starts_with("2.");
    std::vector<ContentLine> parsed;
    for (const auto& line : contentLines(body, from21)) {
      if (auto content = parseContentLine(line)) {
        parsed.push_back(*std::move(content));
      } else {
        reading.whole = false;
      }
    }
    if (auto card = CardBuilder(days).build(parsed, from21)) {
      takeText(card->source, bytes, std::span(lines).subspan(first, extent.end - first), extent.ended);
      reading.cards.push_back(*std::move(card));
    }
  }
  return reading;
}

}  // namespace platform::addressbook
