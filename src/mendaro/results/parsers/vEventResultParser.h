#pragma once

#include <memory>
#include <string_view>

#include "mendaro/results/parsers/ResultParser.h"

namespace mendaro {

// A calendar-event block, "BEGIN:VEVENT" and CR LF up to "END:VEVENT", anywhere in the
// text and in any case; its property lines become the event map.
class vEventResultParser : public RegisteredParser<vEventResultParser> {
 public:
  static constexpr std::string_view kClassName = "vEventResultParser";
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

}  // namespace mendaro
