#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/DoCoMoResultParser.h"

namespace mendaro {

// A "MEBKM:" bookmark with a "URL:" field and perhaps a "TITLE:".
class BookmarkDoCoMoResultParser : public RegisteredParser<BookmarkDoCoMoResultParser, DoCoMoResultParser> {
 public:
  static constexpr std::string_view kClassName = "BookmarkDoCoMoResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
