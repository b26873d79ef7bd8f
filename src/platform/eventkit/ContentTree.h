#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The lines and components of an iCalendar text as they stand, so that what is not
// changed is written back byte for byte. Internal to the event kit.
namespace platform::eventkit {

// A content line, or a component with what it holds.
struct ContentNode {
  // The line's bytes as read, folds and line end included; a component's BEGIN line.
  std::string raw;
  // The line unfolded, without its line end.
  std::string line;
  // A component's name in upper case; empty for a property line.
  std::string component;
  std::vector<ContentNode> children;
  // A component's END line as read; empty when it had none, and END:NAME is written.
  std::string end;
  // Left out when written: a line that does not read, kept aside with the file read.
  bool dropped = false;

  bool isComponent() const { return !component.empty(); }
  // A property line's name in upper case.
  std::string name() const;
  // A property line's value: what follows the first colon outside quotes.
  std::string_view value() const;
  // Whether it is a component of that name, not dropped.
  bool isComponentNamed(std::string_view name) const;

  // Where a new property of this component goes: before its first subcomponent.
  std::size_t endOfProperties() const;
  // Replaces the property lines named `names` by `lines`, put where the first of them
  // was, or else at the end of the properties.
  void replaceProperties(const std::vector<std::string_view>& names, std::vector<ContentNode> lines);

  // Appends the node's bytes to `out` as they were read, leaving out dropped lines and
  // those `keep` refuses (the node itself included), and ending a component that had
  // no end.
  void write(std::string& out, const std::function<bool(const ContentNode&)>& keep = {}) const;
};

// A whole text: its top-level lines and components.
struct ContentTree {
  std::vector<ContentNode> nodes;
  // What did not read: the text ended inside a component (the component the end fell
  // in is left out, with what it held), components that had no END, END lines that
  // closed nothing open (dropped), components nested too deeply (dropped).
  bool cutShort = false;
  int unended = 0;
  int strayEnds = 0;
  int tooDeep = 0;

  static ContentTree parse(std::string_view text);
  // The property line of a text holding one, as libical writes it.
  static ContentNode propertyLine(std::string_view text);
  std::string text() const;
};

}  // namespace platform::eventkit
