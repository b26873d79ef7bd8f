#include "mendaro/results/parsers/SMSResultParser.h"

#include "mendaro/results/parsed/SMSParsedResult.h"
#include "platform/foundation/Text.h"

namespace mendaro {

std::shared_ptr<ParsedResult> SMSResultParser::parsedResultForString(std::string_view text) {
  const auto rest = platform::foundation::restAfterCaseInsensitivePrefix(text, "sms:");
  if (!rest) return nullptr;

  const auto query = rest->find('?');
  const auto numberPart = rest->substr(0, query);
  // Parameters after ";" (such as "via=") are not part of the number.
  const auto number = numberPart.substr(0, numberPart.find(';'));

  // "body=" counts wherever it stands after the "?", not only at a parameter's start.
  std::optional<std::string> body;
  if (query != std::string_view::npos) {
    constexpr std::string_view kBody = "body=";
    if (const auto found = rest->find(kBody, query + 1); found != std::string_view::npos) {
      const auto start = found + kBody.size();
      const auto end = rest->find('&', start);
      // Read as a mailto: link's body is: escapes decoded, or as written when they are not UTF-8.
      body = platform::foundation::percentDecodedOrAsWritten(
          rest->substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    }
  }
  return std::make_shared<SMSParsedResult>(std::string(number), std::move(body));
}

namespace {
const ParserLoader<SMSResultParser> kLoad;
}

}  // namespace mendaro
