#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace mendaro {

class ParsedResult;

// A parser class as a value: its name and its class-level parse operation. Parsers
// keep no state, so the pair is all there is of them.
struct ParserClass {
  using ParseFunction = std::shared_ptr<ParsedResult> (*)(std::string_view text);

  std::string_view name;
  ParseFunction parsedResultForString = nullptr;

  template <class Parser>
  static constexpr ParserClass of() {
    return {Parser::kClassName, &Parser::parsedResultForString};
  }

  bool operator==(const ParserClass& other) const { return name == other.name; }
};

}  // namespace mendaro

template <>
struct std::hash<mendaro::ParserClass> {
  std::size_t operator()(const mendaro::ParserClass& parser) const noexcept {
    return std::hash<std::string_view>{}(parser.name);
  }
};
