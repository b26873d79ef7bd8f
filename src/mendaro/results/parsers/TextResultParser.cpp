/*
 * Turns any text, empty included, into a plain-text result. It never declines, so nothing placed
 * after it in a chain is asked.
 */
#include "mendaro/results/parsers/TextResultParser.h"

#include "mendaro/results/parsed/TextParsedResult.h"

namespace mendaro {

std::shared_ptr<ParsedResult> TextResultParser::parsedResultForString(std::string_view text) {
  return std::make_shared<TextParsedResult>(std::string(text));
}

namespace {
const ParserLoader<TextResultParser> kLoad;
}

}  // namespace mendaro
