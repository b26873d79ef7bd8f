/*
 * Holds the set of parser classes that each parser's loader registers at program load, and asks
 * them in turn for a result. The set is created on first registration, kept under one lock, and
 * handed out as a copy, so a parse iterates outside the lock.
 */
#include "mendaro/results/parsers/ResultParser.h"

#include <mutex>
#include <optional>

namespace mendaro {
namespace {

struct RegistryState {
  std::recursive_mutex lock;
  std::optional<ResultParser::Registry> parsers;
};

RegistryState& registryState() {
  static RegistryState state;
  return state;
}

}  // namespace

void ResultParser::registerResultParserClass(const ParserClass& parser) {
  auto& state = registryState();
  std::lock_guard guard(state.lock);
  if (!state.parsers) state.parsers.emplace();
  // A class whose name is already present is not added again, because equality and hash go by name
  // only.
  state.parsers->insert(parser);
}

ResultParser::Registry ResultParser::resultParsers() {
  auto& state = registryState();
  std::lock_guard guard(state.lock);
  return state.parsers.value_or(Registry{});
}

std::shared_ptr<ParsedResult> ResultParser::parsedResultForString(std::string_view text) {
  for (const auto& parser : resultParsers()) {
    if (auto result = parser.parsedResultForString(text)) return result;
  }
  return nullptr;
}

}  // namespace mendaro
