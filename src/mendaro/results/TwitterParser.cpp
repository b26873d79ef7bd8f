#include "mendaro/results/TwitterParser.h"

#include "mendaro/results/AddressPatterns.h"
#include "mendaro/results/TwitterParsedResult.h"

namespace mendaro {

std::shared_ptr<ParsedResult> TwitterParser::parsedResultForString(std::string_view text) {
  // Without the multi-line option "$" matches only at the end (or before a final line
  // break), so the carriage return is what lets a link follow on the next line.
  static const platform::foundation::Regex account(R"(\A@([a-zA-Z0-9_]+)(\r|$))");
  const auto match = account.firstMatch(text);
  if (!match) return nullptr;

  std::optional<platform::foundation::URL> URL;
  if (const auto link = AddressPatterns::webAddress().firstMatch(text)) {
    URL = platform::foundation::URL::fromString(link->text());
  }
  return std::make_shared<TwitterParsedResult>(std::string(text), *match->group(1), std::move(URL));
}

namespace {
const ParserLoader<TwitterParser> kLoad;
}

}  // namespace mendaro
