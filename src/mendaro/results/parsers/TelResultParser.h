/*
 * Declares the "tel:" parser. Its class name keys it in the registry, and load enters it there at
 * program start.
 */
#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// "tel:" and a number.
class TelResultParser : public RegisteredParser<TelResultParser> {
 public:
  static constexpr std::string_view kClassName = "TelResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
