/*
 * Both directions apply an ordered entity table, so the order of the entries decides the result.
 */
#include "mendaro/results/text/HTMLExtensions.h"

#include "platform/foundation/Text.h"

namespace mendaro::HTMLExtensions {
namespace {

std::string applying(const EntityTable& table, std::string_view text) {
  std::string current(text);
  // Each entry replaces every occurrence before the next runs: unescaping "&amp;lt;" is untouched
  // by the first two entries, and the last gives "&lt;", not "<".
  for (const auto& [from, to] : table) current = platform::foundation::replacingOccurrences(current, from, to);
  return current;
}

}  // namespace

const EntityTable& htmlEscapes() {
  static const EntityTable table{{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}};
  return table;
}

const EntityTable& htmlUnescapes() {
  static const EntityTable table{{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  return table;
}

std::string htmlEscapedString(std::string_view text) { return applying(htmlEscapes(), text); }

std::string htmlUnescapedString(std::string_view text) { return applying(htmlUnescapes(), text); }

}  // namespace mendaro::HTMLExtensions
