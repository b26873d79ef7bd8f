/*
 * Reads a "MATMSG:" message, with its marker anywhere in the text, into an e-mail result. "TO:" is
 * required and gives the recipients; "SUB:" and "BODY:" give the subject and body, which stay
 * empty when absent.
 */
#include "mendaro/results/parsers/EmailDoCoMoResultParser.h"

#include "mendaro/results/parsed/EmailParsedResult.h"
#include "mendaro/results/text/DoCoMoFieldParsing.h"

namespace mendaro {

std::shared_ptr<ParsedResult> EmailDoCoMoResultParser::parsedResultForString(std::string_view text) {
  using DoCoMoFieldParsing::fieldWithPrefix;
  if (text.find("MATMSG:") == std::string_view::npos) return nullptr;
  auto to = fieldWithPrefix(text, "TO:");
  if (!to) return nullptr;

  auto result = std::make_shared<EmailParsedResult>();
  result->setTo(std::move(*to));
  result->setSubject(fieldWithPrefix(text, "SUB:"));
  result->setBody(fieldWithPrefix(text, "BODY:"));
  return result;
}

namespace {
const ParserLoader<EmailDoCoMoResultParser> kLoad;
}

}  // namespace mendaro
