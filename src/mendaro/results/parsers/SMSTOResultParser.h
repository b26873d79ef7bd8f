#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// "SMSTO:" number, then perhaps ":" and the message.
class SMSTOResultParser : public RegisteredParser<SMSTOResultParser> {
 public:
  static constexpr std::string_view kClassName = "SMSTOResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
