/*
 * Reads "SMSTO:number:message", with the prefix in any case, into a text-message result. Without a
 * second colon the whole rest is the number and there is no message. For example,
 * "SMSTO:555:hi:there" gives "555" and "hi:there".
 */
#include "mendaro/results/parsers/SMSTOResultParser.h"

#include "mendaro/results/parsed/SMSParsedResult.h"
#include "platform/foundation/Text.h"

namespace mendaro {

std::shared_ptr<ParsedResult> SMSTOResultParser::parsedResultForString(std::string_view text) {
  const auto rest = platform::foundation::restAfterCaseInsensitivePrefix(text, "SMSTO:");
  if (!rest) return nullptr;

  const auto colon = rest->find(':');
  if (colon == std::string_view::npos) return std::make_shared<SMSParsedResult>(std::string(*rest), std::nullopt);
  // The number ends at the first ":"; any further ":" belongs to the message.
  return std::make_shared<SMSParsedResult>(std::string(rest->substr(0, colon)), std::string(rest->substr(colon + 1)));
}

namespace {
const ParserLoader<SMSTOResultParser> kLoad;
}

}  // namespace mendaro
