#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// A "mailto:" link or a bare e-mail address.
class PlainEmailResultParser : public RegisteredParser<PlainEmailResultParser> {
 public:
  static constexpr std::string_view kClassName = "PlainEmailResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
