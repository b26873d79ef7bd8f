#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// "sms:" number, then perhaps "?" with a "body=" parameter.
class SMSResultParser : public RegisteredParser<SMSResultParser> {
 public:
  static constexpr std::string_view kClassName = "SMSResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
