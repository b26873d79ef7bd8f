#include "platform/eventkit/ContentTree.h"

#include <algorithm>

#include "platform/foundation/Ascii.h"

namespace platform::eventkit {
namespace {

using foundation::asciiUppercased;
using foundation::equalsIgnoringAsciiCase;

// Deeper nesting than any calendar program writes (a calendar, an event, an alarm, a
// location of it): what lies deeper is not read, so that no text can exhaust the stack
// of the code that walks the tree.
constexpr std::size_t kDeepestNesting = 32;

std::string_view nameOf(std::string_view line) { return line.substr(0, line.find_first_of(";:")); }

std::string_view valueOf(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = nameOf(line).size(); i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return line.substr(i + 1);
  }
  return {};
}

// A physical line's bytes without its line end.
std::string_view withoutLineEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The logical lines of a text: folded lines joined, each with its bytes as they stand.
std::vector<ContentNode> logicalLines(std::string_view text) {
  std::vector<ContentNode> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t newline = text.find('\n', at);
    const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
    const std::string_view physical = text.substr(at, next - at);
    at = next;
    const bool continues = !lines.empty() && (physical[0] == ' ' || physical[0] == '\t');
    if (continues) {
      lines.back().raw += physical;
      lines.back().line += withoutLineEnd(physical).substr(1);
    } else {
      ContentNode node;
      node.raw = physical;
      node.line = withoutLineEnd(physical);
      lines.push_back(std::move(node));
    }
  }
  return lines;
}

// A line's bytes, after a line end for the bytes before it when they lacked one.
void appendLine(std::string& out, std::string_view raw) {
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  out += raw;
}

}  // namespace

std::string ContentNode::name() const { return asciiUppercased(nameOf(line)); }

std::string_view ContentNode::value() const { return valueOf(line); }

bool ContentNode::isComponentNamed(std::string_view name) const {
  return !dropped && equalsIgnoringAsciiCase(component, name);
}

std::size_t ContentNode::endOfProperties() const {
  const auto first = std::ranges::find_if(children, &ContentNode::isComponent);
  return static_cast<std::size_t>(first - children.begin());
}

void ContentNode::replaceProperties(const std::vector<std::string_view>& names, std::vector<ContentNode> lines) {
  const auto named = [&](const ContentNode& child) {
    return !child.isComponent() && std::ranges::any_of(names, [&](std::string_view name) {
      return equalsIgnoringAsciiCase(child.name(), name);
    });
  };
  const auto first = std::ranges::find_if(children, named);
  // None of them lies before the first, so its place stays where it is.
  const std::size_t at =
      first == children.end() ? endOfProperties() : static_cast<std::size_t>(first - children.begin());
  std::erase_if(children, named);
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(lines.begin()),
                  std::make_move_iterator(lines.end()));
}

void ContentNode::write(std::string& out, const std::function<bool(const ContentNode&)>& keep) const {
  if (dropped || (keep && !keep(*this))) return;
  appendLine(out, raw);
  if (!isComponent()) return;
  for (const auto& child : children) child.write(out, keep);
  appendLine(out, end.empty() ? "END:" + component + "\r\n" : end);
}

ContentTree ContentTree::parse(std::string_view text) {
  ContentTree tree;
  // The components open, innermost last; each is the last child of the one before, and
  // only the innermost one's children grow, so the pointers stay valid.
  std::vector<ContentNode*> open;
  const auto place = [&](ContentNode node) -> ContentNode& {
    auto& siblings = open.empty() ? tree.nodes : open.back()->children;
    siblings.push_back(std::move(node));
    return siblings.back();
  };
  for (auto& node : logicalLines(text)) {
    const std::string name = node.name();
    const std::string_view value = node.value();
    if (name == "BEGIN" && !value.empty()) {
      if (open.size() >= kDeepestNesting) {
        ++tree.tooDeep;
        node.dropped = true;
        place(std::move(node));
        continue;
      }
      node.component = asciiUppercased(value);
      open.push_back(&place(std::move(node)));
      continue;
    }
    if (name == "END" && !value.empty()) {
      const auto closed = std::ranges::find_if(open.rbegin(), open.rend(), [&](const ContentNode* component) {
        return equalsIgnoringAsciiCase(component->component, value);
      });
      if (closed != open.rend()) {
        // The components inside the one closed had no end of their own.
        tree.unended += static_cast<int>(closed - open.rbegin());
        (*closed)->end = std::move(node.raw);
        open.erase(std::next(closed).base(), open.end());
        continue;
      }
      // An end of nothing open, inside a component, is not kept: it would end that
      // component where it is read next. Between components it is kept as it is.
      if (!open.empty()) {
        ++tree.strayEnds;
        node.dropped = true;
      }
    }
    place(std::move(node));
  }
  if (!open.empty()) {
    tree.cutShort = true;
    // Any of the lines of the component the text ended in may be missing.
    if (open.size() > 1) open.front()->children.pop_back();
  }
  return tree;
}

ContentNode ContentTree::propertyLine(std::string_view text) {
  auto lines = logicalLines(text);
  return lines.empty() ? ContentNode{} : std::move(lines.front());
}

std::string ContentTree::text() const {
  std::string out;
  for (const auto& node : nodes) node.write(out);
  return out;
}

}  // namespace platform::eventkit
