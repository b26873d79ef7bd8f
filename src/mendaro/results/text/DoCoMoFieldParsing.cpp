#include "mendaro/results/text/DoCoMoFieldParsing.h"

#include <algorithm>

#include "platform/foundation/Utf8.h"

namespace mendaro::DoCoMoFieldParsing {

// Positions are UTF-8 byte offsets. Every search is for a whole UTF-8 text and a
// backslash is one byte that never occurs inside another character, so the results
// are those of counting UTF-16 units.
namespace {

// Whether the terminator at `end` is escaped: an odd number of backslashes stands right
// before it within the value, so the last of them escapes it ("\\;" ends the value with a
// backslash in it).
bool isEscaped(std::string_view text, std::size_t start, std::size_t end) {
  std::size_t backslashes = 0;
  while (end > start + backslashes && text[end - backslashes - 1] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

// The value with a backslash before each of `specials` (ASCII characters, so never a
// byte inside a longer character).
std::string escapedBefore(std::string_view value, std::string_view specials) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    if (specials.find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::vector<std::string_view> rawFieldsWithPrefix(std::string_view text, std::string_view prefix,
                                                  std::string_view terminator) {
  std::vector<std::string_view> values;
  // An empty terminator would end every value where it starts.
  if (terminator.empty()) return values;
  std::size_t position = 0;
  while (position < text.size()) {
    const auto found = text.find(prefix, position);
    if (found == std::string_view::npos) break;
    const auto start = found + prefix.size();

    auto end = text.find(terminator, start);
    while (end != std::string_view::npos && isEscaped(text, start, end)) end = text.find(terminator, end + 1);
    // An unterminated value is dropped, and nothing after it can be found.
    if (end == std::string_view::npos) break;

    values.push_back(text.substr(start, end - start));
    position = end + terminator.size();
  }
  return values;
}

std::optional<std::string_view> rawFieldWithPrefix(std::string_view text, std::string_view prefix,
                                                   std::string_view terminator) {
  const auto values = rawFieldsWithPrefix(text, prefix, terminator);
  if (values.empty()) return std::nullopt;
  return values.back();
}

std::optional<std::vector<std::string>> fieldsWithPrefix(std::string_view text, std::string_view prefix,
                                                         std::string_view terminator) {
  const auto raw = rawFieldsWithPrefix(text, prefix, terminator);
  if (raw.empty()) return std::nullopt;
  std::vector<std::string> values;
  values.reserve(raw.size());
  for (const auto value : raw) values.push_back(backslashUnescaped(value));
  return values;
}

std::optional<std::vector<std::string>> fieldsWithPrefix(std::string_view text, std::string_view prefix) {
  return fieldsWithPrefix(text, prefix, ";");
}

std::optional<std::string> fieldWithPrefix(std::string_view text, std::string_view prefix,
                                           std::string_view terminator) {
  auto values = fieldsWithPrefix(text, prefix, terminator);
  if (!values) return std::nullopt;
  return std::move(values->back());
}

std::optional<std::string> fieldWithPrefix(std::string_view text, std::string_view prefix) {
  return fieldWithPrefix(text, prefix, ";");
}

std::string backslashUnescaped(std::string_view text) {
  auto backslash = text.find('\\');
  if (backslash == std::string_view::npos) return std::string(text);

  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  while (backslash != std::string_view::npos) {
    out.append(text.substr(copied, backslash - copied));
    const auto escaped = backslash + 1;
    if (escaped >= text.size()) {
      // A lone backslash at the very end stands for itself.
      copied = text.size();
      out.push_back('\\');
      break;
    }
    // The escaped character is copied whole, however many bytes it takes.
    const auto next = std::min(text.size(), escaped + platform::foundation::characterLength(text[escaped]));
    out.append(text.substr(escaped, next - escaped));
    copied = next;
    backslash = text.find('\\', copied);
  }
  out.append(text.substr(copied));
  return out;
}

std::string backslashEscaped(std::string_view value) { return escapedBefore(value, "\\;:,"); }

std::string backslashEscapedWithLineBreaks(std::string_view value) { return escapedBefore(value, "\\;:,\r\n"); }

std::optional<std::size_t> findUnescaped(std::string_view raw, char separator) {
  return findUnescaped(raw, std::string_view(&separator, 1));
}

std::optional<std::size_t> findUnescaped(std::string_view raw, std::string_view separators) {
  // A backslash takes the byte after it along; a separator is ASCII, so the byte skipped
  // is never the start of a separator hidden inside a longer character.
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\') {
      ++i;
    } else if (separators.find(raw[i]) != std::string_view::npos) {
      return i;
    }
  }
  return std::nullopt;
}

std::vector<std::string> unescapedParts(std::string_view raw, char separator) {
  return unescapedParts(raw, std::string_view(&separator, 1));
}

std::vector<std::string> unescapedParts(std::string_view raw, std::string_view separators) {
  std::vector<std::string> parts;
  while (const auto cut = findUnescaped(raw, separators)) {
    parts.push_back(backslashUnescaped(raw.substr(0, *cut)));
    raw.remove_prefix(*cut + 1);
  }
  parts.push_back(backslashUnescaped(raw));
  return parts;
}

}  // namespace mendaro::DoCoMoFieldParsing
