/*
 * Accepts text that holds a microblog account. The result gets the whole text, the account
 * pattern's first captured group and, when a web address also appears, that address as a URL
 * value, which stays none if it cannot be made.
 */
#include "mendaro/results/parsers/TwitterParser.h"

#include "mendaro/results/parsed/TwitterParsedResult.h"
#include "mendaro/results/text/AddressPatterns.h"

namespace mendaro {

std::shared_ptr<ParsedResult> TwitterParser::parsedResultForString(std::string_view text) {
  const auto match = AddressPatterns::microblogAccount().firstMatch(text);
  if (!match) return nullptr;

  std::optional<platform::foundation::URL> URL;
  if (const auto link = AddressPatterns::webAddress().firstMatch(text)) {
    URL = platform::foundation::URL::fromInternationalString(link->text());
  }
  return std::make_shared<TwitterParsedResult>(std::string(text), *match->group(1), std::move(URL));
}

namespace {
const ParserLoader<TwitterParser> kLoad;
}

}  // namespace mendaro
