/*
 * Declares the "URLTO:" parser. Its class name keys it in the registry, and load enters it there
 * at program start.
 */
#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// "URLTO:" title, ":" and an address.
class URLTOResultParser : public RegisteredParser<URLTOResultParser> {
 public:
  static constexpr std::string_view kClassName = "URLTOResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
