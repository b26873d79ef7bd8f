/*
 * Accepts text that begins with "geo:" in any letter case, and hands everything after that prefix,
 * as written, to a geo result.
 */
#include "mendaro/results/parsers/GeoResultParser.h"

#include "mendaro/results/parsed/GeoParsedResult.h"
#include "platform/foundation/Text.h"

namespace mendaro {

std::shared_ptr<ParsedResult> GeoResultParser::parsedResultForString(std::string_view text) {
  const auto rest = platform::foundation::restAfterCaseInsensitivePrefix(text, "geo:");
  if (!rest) return nullptr;
  return std::make_shared<GeoParsedResult>(std::string(*rest));
}

namespace {
const ParserLoader<GeoResultParser> kLoad;
}

}  // namespace mendaro
