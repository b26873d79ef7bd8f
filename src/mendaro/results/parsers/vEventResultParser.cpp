#include "mendaro/results/parsers/vEventResultParser.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mendaro/results/parsed/EventParsedResult.h"
#include "platform/foundation/Ascii.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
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

// Where the value of a property line starts: after the first ":" that is not inside a
// quoted parameter value (TZID="(UTC+01:00) Paris"); one quote left open counts for nothing.
std::optional<std::size_t> valueColon(std::string_view line) {
  const auto parameters = line.find(';');
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"' && parameters != std::string_view::npos && i > parameters) {
      quoted = !quoted;
    } else if (line[i] == ':' && !quoted) {
      return i;
    }
  }
  const auto first = line.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  return first;
}

// The parameters after a property's name ("TZID=Europe/Paris;VALUE=DATE"), split at the
// ";" outside quotes: the upper-case name and the value without its quotes.
std::vector<std::pair<std::string, std::string>> parametersOf(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> parameters;
  const auto take = [&](std::string_view parameter) {
    const auto equals = parameter.find('=');
    if (equals == 0 || equals == std::string_view::npos) return;
    auto value = parameter.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    parameters.emplace_back(platform::foundation::uppercased(parameter.substr(0, equals)), std::string(value));
  };
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ';' && !quoted) {
      take(text.substr(start, i - start));
      start = i + 1;
    }
  }
  take(text.substr(start));
  return parameters;
}

// The texts are written escaped (\\ \; \, \n), so a ";" in them is no separator.
bool isText(std::string_view name) { return name == "SUMMARY" || name == "LOCATION" || name == "DESCRIPTION"; }

// Times in a zone ICU does not know read as the device's own: the log says so once.
void logUnknownZones(const EventParsedResult::EventDict& event) {
  std::vector<std::string> unknown;
  for (const auto* name : {"DTSTART;TZID", "DTEND;TZID"}) {
    const auto zone = EventParsedResult::firstPart(event, name);
    if (zone && !platform::foundation::DateFormatter::isKnownTimeZone(*zone) &&
        std::ranges::find(unknown, *zone) == unknown.end()) {
      unknown.push_back(*zone);
    }
  }
  if (unknown.empty()) return;
  std::string zones;
  for (const auto& zone : unknown) zones += (zones.empty() ? "\"" : ", \"") + zone + "\"";
  platform::foundation::Log::write("+[vEventResultParser parsedResultForString:]",
                                   "unknown time zone " + zones + ": its times read as the device's local time");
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
    const auto colon = valueColon(line);
    if (!colon) continue;
    const auto key = line.substr(0, *colon);
    const auto value = withoutLeadingBlanks(line.substr(*colon + 1));
    if (key.empty() || value.empty()) continue;
    // Parameters after the name ("DTSTART;VALUE=DATE") are not part of it; they are kept
    // beside it, those of an earlier line of the name going with its value.
    const auto nameEnd = key.find_first_of(";=,.");
    const auto name = platform::foundation::uppercased(key.substr(0, nameEnd));
    // The map is ordered: a name's parameters ("DTSTART;TZID") lie together after it.
    const auto prefix = name + ";";
    const auto parameters = event.lower_bound(prefix);
    event.erase(parameters, std::find_if(parameters, event.end(),
                                         [&](const auto& entry) { return !entry.first.starts_with(prefix); }));
    event.insert_or_assign(name, isText(name) ? std::vector{platform::foundation::textValueUnescaped(value)}
                                              : platform::foundation::componentsSeparatedByCharacters(value, ";"));
    if (nameEnd != std::string_view::npos && key[nameEnd] == ';') {
      for (auto& [parameter, parameterValue] : parametersOf(key.substr(nameEnd + 1))) {
        event.insert_or_assign(name + ";" + parameter, std::vector{std::move(parameterValue)});
      }
    }
  }
  if (event.empty()) return nullptr;
  logUnknownZones(event);
  return std::make_shared<EventParsedResult>(std::move(event));
}

namespace {
const ParserLoader<vEventResultParser> kLoad;
}

}  // namespace mendaro
