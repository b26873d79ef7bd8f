#include "mendaro/results/parsers/vEventResultParser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "mendaro/results/parsed/EventParsedResult.h"
#include "platform/foundation/Ascii.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Utf8.h"

namespace mendaro {
namespace {

using platform::foundation::replacingOccurrences;

// Drops leading blanks: horizontal white space, not line breaks.
std::string_view withoutLeadingBlanks(std::string_view text) {
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    if (c < 0x80) {
      if (!platform::foundation::isWhitespace(c)) break;
      text.remove_prefix(1);
      continue;
    }
    // A non-ASCII blank (a space separator) takes two or three bytes.
    const auto width = std::min(platform::foundation::characterLength(text.front()), text.size());
    const auto character = text.substr(0, width);
    if (!platform::foundation::containsWhitespace(character)) break;
    text.remove_prefix(width);
  }
  return text;
}

}  // namespace

std::shared_ptr<ParsedResult> vEventResultParser::parsedResultForString(std::string_view text) {
  constexpr std::string_view kBegin = "BEGIN:VEVENT\r\n";
  const auto begin = platform::foundation::findIgnoringAsciiCase(text, kBegin);
  const auto end = platform::foundation::findIgnoringAsciiCase(text, "END:VEVENT");
  if (!begin || !end || *end < *begin + kBegin.size()) return nullptr;

  // A folded line goes on after CR LF and one blank; one blank stays where it was folded.
  const std::string body = replacingOccurrences(
      replacingOccurrences(text.substr(*begin + kBegin.size(), *end - *begin - kBegin.size()), "\r\n ", " "), "\r\n\t",
      " ");

  EventParsedResult::EventDict event;
  std::string_view rest = body;
  // Text after the last CR LF is no complete line.
  for (auto lineEnd = rest.find("\r\n"); lineEnd != std::string_view::npos; lineEnd = rest.find("\r\n")) {
    const auto line = withoutLeadingBlanks(rest.substr(0, lineEnd));
    rest.remove_prefix(lineEnd + 2);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const auto key = line.substr(0, colon);
    const auto value = withoutLeadingBlanks(line.substr(colon + 1));
    if (key.empty() || value.empty()) continue;
    // Parameters after the name ("DTSTART;VALUE=DATE") are not part of it.
    const auto name = platform::foundation::uppercased(key.substr(0, key.find_first_of(";=,.")));
    event.insert_or_assign(name, platform::foundation::componentsSeparatedByCharacters(value, ";"));
  }
  if (event.empty()) return nullptr;
  return std::make_shared<EventParsedResult>(std::move(event));
}

namespace {
const ParserLoader<vEventResultParser> kLoad;
}

}  // namespace mendaro
