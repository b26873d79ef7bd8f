#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// Any text at all: the end of the chain.
class TextResultParser : public RegisteredParser<TextResultParser> {
 public:
  static constexpr std::string_view kClassName = "TextResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
