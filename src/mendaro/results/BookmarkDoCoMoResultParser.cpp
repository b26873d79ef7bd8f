#include "mendaro/results/BookmarkDoCoMoResultParser.h"

#include "mendaro/results/DoCoMoFieldParsing.h"
#include "mendaro/results/URIParsedResult.h"

namespace mendaro {
namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is never scanned again.
  for (auto found = text.find(from); found != std::string::npos; found = text.find(from, found + to.size())) {
    text.replace(found, from.size(), to);
  }
}

}  // namespace

std::shared_ptr<ParsedResult> BookmarkDoCoMoResultParser::parsedResultForString(std::string_view text) {
  using DoCoMoFieldParsing::fieldWithPrefix;
  // The marker may appear anywhere in the text, not only at the start.
  if (text.find("MEBKM:") == std::string_view::npos) return nullptr;
  // fieldWithPrefix returns the last URL: value when there are several.
  auto address = fieldWithPrefix(text, "URL:");
  if (!address) return nullptr;

  // Some writers put a yen sign or "?" where the scheme's ":" belongs.
  replaceAll(*address, "\u00A5:", ":");
  replaceAll(*address, "?:", ":");
  auto URL = platform::foundation::URL::fromString(*address);
  return std::make_shared<URIParsedResult>(std::move(*address), fieldWithPrefix(text, "TITLE:"), std::move(URL));
}

namespace {
const ParserLoader<BookmarkDoCoMoResultParser> kLoad;
}

}  // namespace mendaro
