#include "mendaro/results/DoCoMoFieldParsing.h"

#include <algorithm>

namespace mendaro::DoCoMoFieldParsing {

// Positions are UTF-8 byte offsets. Every search is for a whole UTF-8 text and a
// backslash is one byte that never occurs inside another character, so the results
// are those of counting UTF-16 units.
std::optional<std::vector<std::string>> fieldsWithPrefix(std::string_view text, std::string_view prefix,
                                                         std::string_view terminator) {
  std::optional<std::vector<std::string>> values;
  // An empty terminator would end every value where it starts.
  if (terminator.empty()) return values;
  std::size_t position = 0;
  while (position < text.size()) {
    const auto found = text.find(prefix, position);
    if (found == std::string_view::npos) break;
    const auto start = found + prefix.size();

    // A terminator right after a backslash belongs to the value; look again just past
    // its first character. A backslash that is itself escaped still counts here.
    auto end = text.find(terminator, start);
    while (end != std::string_view::npos && end > 0 && text[end - 1] == '\\') {
      end = text.find(terminator, end + 1);
    }
    // An unterminated value is dropped, and nothing after it can be found.
    if (end == std::string_view::npos) break;

    if (!values) values.emplace();
    values->push_back(backslashUnescaped(text.substr(start, end - start)));
    position = end + terminator.size();
  }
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
    const auto lead = static_cast<unsigned char>(text[escaped]);
    const std::size_t width = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const auto next = std::min(text.size(), escaped + width);
    out.append(text.substr(escaped, next - escaped));
    copied = next;
    backslash = text.find('\\', copied);
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace mendaro::DoCoMoFieldParsing
