#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// A "URL:" text, or any text that holds a scheme-and-host address.
class URLResultParser : public RegisteredParser<URLResultParser> {
 public:
  static constexpr std::string_view kClassName = "URLResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
