#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// A text that the address book's vCard import reads as at least one person; the first
// person becomes a business-card result.
class vCardParser : public RegisteredParser<vCardParser> {
 public:
  static constexpr std::string_view kClassName = "vCardParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
