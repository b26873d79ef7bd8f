#include "mendaro/results/parsers/URLTOResultParser.h"

#include "mendaro/results/parsed/URIParsedResult.h"
#include "platform/foundation/Text.h"

namespace mendaro {

std::shared_ptr<ParsedResult> URLTOResultParser::parsedResultForString(std::string_view text) {
  const auto rest = platform::foundation::restAfterCaseInsensitivePrefix(text, "URLTO:");
  if (!rest) return nullptr;
  const auto colon = rest->find(':');
  if (colon == std::string_view::npos) return nullptr;

  std::string title(rest->substr(0, colon));
  auto URL = platform::foundation::URL::fromInternationalString(rest->substr(colon + 1));
  return std::make_shared<URIParsedResult>(std::string(text), std::move(title), std::move(URL));
}

namespace {
const ParserLoader<URLTOResultParser> kLoad;
}

}  // namespace mendaro
