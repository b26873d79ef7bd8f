#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// The ordered chain of parsers that every scanned or created text goes through. The
// last parser takes any text, so every text yields a result.
class UniversalResultParser : public ResultParser {
 public:
  // Builds the chain; runs once, before the first text is parsed.
  static void load();
  static void initWithDefaultParsers();
  static void addParserClass(const ParserClass& parser);

  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);

  // The chain in the order its parsers are asked.
  static std::vector<ParserClass> parsers();
};

}  // namespace mendaro
