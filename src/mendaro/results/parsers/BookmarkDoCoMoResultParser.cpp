/*
 * Reads a "MEBKM:" bookmark, with its marker anywhere in the text, into a web-address result. The
 * "URL:" field, with its scheme colon repaired, becomes the display text and the URL value, and
 * "TITLE:" becomes the title. A bookmark without "URL:" is declined.
 */
#include "mendaro/results/parsers/BookmarkDoCoMoResultParser.h"

#include "mendaro/results/parsed/URIParsedResult.h"
#include "mendaro/results/text/DoCoMoFieldParsing.h"
#include "platform/foundation/Text.h"

namespace mendaro {
std::shared_ptr<ParsedResult> BookmarkDoCoMoResultParser::parsedResultForString(std::string_view text) {
  using DoCoMoFieldParsing::fieldWithPrefix;
  if (text.find("MEBKM:") == std::string_view::npos) return nullptr;
  auto address = fieldWithPrefix(text, "URL:");
  if (!address) return nullptr;

  // Some writers put a yen sign or "?" where the scheme's ":" belongs.
  using platform::foundation::replacingOccurrences;
  auto repaired = replacingOccurrences(replacingOccurrences(*address, "\u00A5:", ":"), "?:", ":");
  auto URL = platform::foundation::URL::fromInternationalString(repaired);
  return std::make_shared<URIParsedResult>(std::move(repaired), fieldWithPrefix(text, "TITLE:"), std::move(URL));
}

namespace {
const ParserLoader<BookmarkDoCoMoResultParser> kLoad;
}

}  // namespace mendaro
