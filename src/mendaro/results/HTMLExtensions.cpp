/*
 * Escapes and unescapes the three characters &, < and > by running a text through an ordered table
 * of literal replacements, one pair after another.
 */
#include "mendaro/results/HTMLExtensions.h"

namespace mendaro::HTMLExtensions {
namespace {

std::string applying(const EntityTable& table, std::string_view text) {
  std::string current(text);
  for (const auto& [from, to] : table) {
    std::string next;
    next.reserve(current.size());
    std::size_t copied = 0;
    // Each search resumes after the replacement just inserted, so a pair never rewrites its own
    // output. For "a<b&c" the escape table gives "a<b&amp;c" and then "a&lt;b&amp;c".
    for (auto found = current.find(from); found != std::string::npos; found = current.find(from, copied)) {
      next.append(current, copied, found - copied);
      next += to;
      copied = found + from.size();
    }
    next.append(current, copied);
    current = std::move(next);
  }
  return current;
}

}  // namespace

const EntityTable& htmlEscapes() {
  // The "&" entry goes first, so the ampersands of entities added by later entries are not escaped
  // again.
  static const EntityTable table{{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}};
  return table;
}

const EntityTable& htmlUnescapes() {
  // The "&amp;" entry goes last, so "&amp;lt;" becomes "&lt;" and not "<".
  static const EntityTable table{{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  return table;
}

std::string htmlEscapedString(std::string_view text) { return applying(htmlEscapes(), text); }

std::string htmlUnescapedString(std::string_view text) { return applying(htmlUnescapes(), text); }

}  // namespace mendaro::HTMLExtensions
