/*
 * Accepts text that begins with "tel:" in any letter case, and passes the rest unchecked to a
 * telephone result. For example, "TEL:+1555" gives "+1555".
 */
#include "mendaro/results/parsers/TelResultParser.h"

#include "mendaro/results/parsed/TelParsedResult.h"
#include "platform/foundation/Text.h"

namespace mendaro {

std::shared_ptr<ParsedResult> TelResultParser::parsedResultForString(std::string_view text) {
  const auto rest = platform::foundation::restAfterCaseInsensitivePrefix(text, "tel:");
  if (!rest) return nullptr;
  return std::make_shared<TelParsedResult>(std::string(*rest));
}

namespace {
const ParserLoader<TelResultParser> kLoad;
}

}  // namespace mendaro
