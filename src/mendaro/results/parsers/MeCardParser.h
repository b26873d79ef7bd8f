#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/DoCoMoResultParser.h"

namespace mendaro {

// A "MECARD:" contact card with an "N:" field, read into a business-card result.
class MeCardParser : public RegisteredParser<MeCardParser, DoCoMoResultParser> {
 public:
  static constexpr std::string_view kClassName = "MeCardParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
