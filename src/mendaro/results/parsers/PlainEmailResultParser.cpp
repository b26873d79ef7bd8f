#include "mendaro/results/parsers/PlainEmailResultParser.h"

#include "mendaro/results/parsed/EmailParsedResult.h"
#include "platform/foundation/Text.h"

namespace mendaro {

namespace {

using platform::foundation::percentDecodedOrAsWritten;

// A mailto: link (what follows "mailto:"): the addresses before "?", then the header
// fields of the query. "to" adds addresses, "subject" and "body" fill the mail (the first
// of each counts); other fields, such as cc and bcc, are ignored.
std::shared_ptr<EmailParsedResult> mailtoResult(std::string_view link) {
  const auto question = link.find('?');
  std::string to = percentDecodedOrAsWritten(link.substr(0, question));
  std::optional<std::string> subject;
  std::optional<std::string> body;
  if (question != std::string_view::npos) {
    for (const auto& field : platform::foundation::componentsSeparatedByCharacters(link.substr(question + 1), "&")) {
      const auto equals = field.find('=');
      if (equals == std::string::npos) continue;
      const auto name =
          platform::foundation::lowercased(percentDecodedOrAsWritten(std::string_view(field).substr(0, equals)));
      auto value = percentDecodedOrAsWritten(std::string_view(field).substr(equals + 1));
      if (name == "to") {
        if (!value.empty()) to = to.empty() ? std::move(value) : to + ',' + value;
      } else if (name == "subject") {
        if (!subject) subject = std::move(value);
      } else if (name == "body") {
        if (!body) body = std::move(value);
      }
    }
  }
  auto result = std::make_shared<EmailParsedResult>();
  result->setTo(std::move(to));
  result->setSubject(std::move(subject));
  result->setBody(std::move(body));
  return result;
}

}  // namespace

std::shared_ptr<ParsedResult> PlainEmailResultParser::parsedResultForString(std::string_view text) {
  if (const auto rest = platform::foundation::restAfterCaseInsensitivePrefix(text, "mailto:")) {
    return mailtoResult(*rest);
  }
  if (!EmailParsedResult::looksLikeAnEmailAddress(text)) return nullptr;
  auto result = std::make_shared<EmailParsedResult>();
  result->setTo(std::string(text));
  return result;
}

namespace {
const ParserLoader<PlainEmailResultParser> kLoad;
}

}  // namespace mendaro
