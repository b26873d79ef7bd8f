#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/DoCoMoResultParser.h"

namespace mendaro {

// A "MATMSG:" e-mail with a "TO:" field, and perhaps "SUB:" and "BODY:".
class EmailDoCoMoResultParser : public RegisteredParser<EmailDoCoMoResultParser, DoCoMoResultParser> {
 public:
  static constexpr std::string_view kClassName = "EmailDoCoMoResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
