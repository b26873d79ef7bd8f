/*
 * Recognizes a plain e-mail target. A text starting with "mailto:", in any letter case, gives the
 * rest as the recipient. A bare text that looks like an e-mail address is taken whole. Anything
 * else is refused.
 */
#include "mendaro/results/PlainEmailResultParser.h"

#include "mendaro/results/EmailParsedResult.h"
#include "platform/foundation/Text.h"

namespace mendaro {

std::shared_ptr<ParsedResult> PlainEmailResultParser::parsedResultForString(std::string_view text) {
  std::string_view to;
  if (const auto rest = platform::foundation::restAfterCaseInsensitivePrefix(text, "mailto:")) {
    // A query such as "?subject=" stays part of the recipient.
    to = *rest;
  } else if (EmailParsedResult::looksLikeAnEmailAddress(text)) {
    to = text;
  } else {
    return nullptr;
  }
  auto result = std::make_shared<EmailParsedResult>();
  result->setTo(std::string(to));
  return result;
}

namespace {
const ParserLoader<PlainEmailResultParser> kLoad;
}

}  // namespace mendaro
