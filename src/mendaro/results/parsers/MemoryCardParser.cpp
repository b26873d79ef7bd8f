/*
 * Reads a "MEMORY:" card, with its marker anywhere in the text, into a business-card result. Each
 * field is looked up with CR LF as its end. The values are gathered into one person dictionary
 * keyed by address-book properties, which the contact converter turns into the card's person.
 * Numbered fields give lists in number order, and each "ADD:" line becomes a street-only address.
 */
#include "mendaro/results/parsers/MemoryCardParser.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "mendaro/results/cards/ContactCardReading.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/results/text/DoCoMoFieldParsing.h"

namespace mendaro {
namespace {

namespace ab = platform::addressbook;

constexpr std::string_view kLineEnd = "\r\n";

// The values of numbered fields ("TEL1:" to "TEL3:") that are present, in number order.
std::vector<std::string> numberedFields(std::string_view text, const std::array<std::string_view, 3>& prefixes) {
  std::vector<std::string> values;
  // Missing numbers are skipped: TEL1 and TEL3 alone give two values, with TEL1's first.
  for (const auto prefix : prefixes) {
    if (auto value = DoCoMoFieldParsing::fieldWithPrefix(text, prefix, kLineEnd)) values.push_back(std::move(*value));
  }
  return values;
}

// "ADD:" is free text: its pieces between the commas, semicolons and line breaks that are
// not escaped become the lines of one street text. A line without any text gives no
// address.
std::optional<ab::Dictionary> addressFromLine(std::string_view raw) {
  std::string street;
  // For example, "1 Main St, Springfield;Japan" becomes the lines "1 Main St", "Springfield" and
  // "Japan". Empty pieces, such as the one between ",,", are dropped.
  for (const auto& part : DoCoMoFieldParsing::unescapedParts(raw, ",;\r\n")) {
    if (const auto piece = ContactCardReading::trimmedOfWhitespace(part); !piece.empty()) {
      if (!street.empty()) street += '\n';
      street += piece;
    }
  }
  // A line of only separators or spaces gives no address, so it adds nothing to the list.
  if (street.empty()) return std::nullopt;
  return ab::Dictionary{{std::string(ab::kABPersonAddressStreetKey), std::move(street)}};
}

}  // namespace

std::shared_ptr<ParsedResult> MemoryCardParser::parsedResultForString(std::string_view text) {
  using DoCoMoFieldParsing::fieldsWithPrefix;
  using DoCoMoFieldParsing::fieldWithPrefix;
  using namespace ContactCardReading;

  if (text.find("MEMORY:") == std::string_view::npos) return nullptr;
  const auto name = fieldWithPrefix(text, "NAME1:", kLineEnd);
  const auto phoneticName = fieldWithPrefix(text, "NAME2:", kLineEnd);
  // Either name alone is enough; with neither, the text is declined even though it has the marker.
  if (!name && !phoneticName) return nullptr;

  PersonDictionary dictionary;
  if (name) readName(*name, " ", kNames, dictionary);
  if (phoneticName) readName(*phoneticName, " ", kPhoneticNames, dictionary);
  // The note is the rest of the first line: the writer puts note and memory text there.
  if (auto note = fieldWithPrefix(text, "MEMORY:", kLineEnd)) {
    dictionary.insert_or_assign(ab::kABPersonNoteProperty, std::move(*note));
  }
  if (auto org = fieldWithPrefix(text, "ORG:", kLineEnd)) {
    dictionary.insert_or_assign(ab::kABPersonOrganizationProperty, std::move(*org));
  }
  if (auto title = fieldWithPrefix(text, "TITLE:", kLineEnd)) {
    dictionary.insert_or_assign(ab::kABPersonJobTitleProperty, std::move(*title));
  }
  // An empty list adds no phone property at all.
  if (auto phones = numberedFields(text, {"TEL1:", "TEL2:", "TEL3:"}); !phones.empty()) {
    dictionary.insert_or_assign(ab::kABPersonPhoneProperty,
                                multiValueMap(std::move(phones), ab::kABPersonPhoneMainLabel));
  }
  if (auto emails = numberedFields(text, {"MAIL1:", "MAIL2:", "MAIL3:"}); !emails.empty()) {
    dictionary.insert_or_assign(ab::kABPersonEmailProperty, multiValueMap(std::move(emails), ab::kABHomeLabel));
  }
  // Unlike phones and e-mails, every "URL:" field is kept, not just three numbered ones.
  if (auto urls = fieldsWithPrefix(text, "URL:", kLineEnd)) {
    dictionary.insert_or_assign(ab::kABPersonURLProperty, multiValueMap(std::move(*urls), ab::kABHomeLabel));
  }
  std::vector<ab::Dictionary> addresses;
  // Values are taken raw, so escaped separators survive until addressFromLine splits them.
  for (const auto value : DoCoMoFieldParsing::rawFieldsWithPrefix(text, "ADD:", kLineEnd)) {
    if (auto address = addressFromLine(value)) addresses.push_back(std::move(*address));
  }
  if (!addresses.empty()) {
    dictionary.insert_or_assign(ab::kABPersonAddressProperty, multiValueMap(std::move(addresses), ab::kABHomeLabel));
  }

  // Once a name is found a card is always returned, even when every other field is missing.
  auto result = std::make_shared<BusinessCardParsedResult>();
  result->setCurrentPerson(ContactConverter::createPersonFromDictionary(dictionary));
  return result;
}

namespace {
const ParserLoader<MemoryCardParser> kLoad;
}

}  // namespace mendaro
