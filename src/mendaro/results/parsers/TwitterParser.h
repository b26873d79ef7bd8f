#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// A microblog account: "@" and a name that ends at a carriage return or the end.
class TwitterParser : public RegisteredParser<TwitterParser> {
 public:
  static constexpr std::string_view kClassName = "TwitterParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
