#pragma once

#include <memory>
#include <string_view>
#include <unordered_set>

#include "mendaro/results/parsed/ParsedResult.h"
#include "mendaro/results/parsers/ParserClass.h"

namespace mendaro {

// The base of every parser, and the owner of the unordered registry of parser classes
// that each parser enters when the program loads.
class ResultParser {
 public:
  using Registry = std::unordered_set<ParserClass>;

  ResultParser() = delete;

  static void registerResultParserClass(const ParserClass& parser);
  static Registry resultParsers();
  // Asks the registered parsers in the registry's own order; the first result wins.
  static std::shared_ptr<ParsedResult> parsedResultForString(std::string_view text);
};

// The class-level `load` of a parser: it enters the parser's class into the registry.
template <class Parser, class Base = ResultParser>
class RegisteredParser : public Base {
 public:
  static void load() { ResultParser::registerResultParserClass(ParserClass::of<Parser>()); }
};

// Runs a parser's `load` during program load. Each parser's source
// holds one of these, so registration happens once, before main starts.
template <class Parser>
struct ParserLoader {
  ParserLoader() { Parser::load(); }
};

}  // namespace mendaro
