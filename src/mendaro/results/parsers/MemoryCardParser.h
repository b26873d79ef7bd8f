#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/DoCoMoResultParser.h"

namespace mendaro {

// A "MEMORY:" contact card, one field per line ending in CR LF, with a "NAME1:" or
// "NAME2:" field, read into a business-card result.
class MemoryCardParser : public RegisteredParser<MemoryCardParser, DoCoMoResultParser> {
 public:
  static constexpr std::string_view kClassName = "MemoryCardParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
