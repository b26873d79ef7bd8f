/*
 * Holds one process-wide, ordered chain of parser classes and reads a text by handing it to each
 * parser in turn until one returns a result. The chain is built lazily on the first parse or
 * parsers() call. It is built exactly once, even when the first calls come at the same time.
 */
#include "mendaro/results/UniversalResultParser.h"

#include <mutex>
#include <optional>

#include "mendaro/results/BookmarkDoCoMoResultParser.h"
#include "mendaro/results/EmailDoCoMoResultParser.h"
#include "mendaro/results/GeoResultParser.h"
#include "mendaro/results/MeCardParser.h"
#include "mendaro/results/MemoryCardParser.h"
#include "mendaro/results/PlainEmailResultParser.h"
#include "mendaro/results/SMSResultParser.h"
#include "mendaro/results/SMSTOResultParser.h"
#include "mendaro/results/TelResultParser.h"
#include "mendaro/results/TextResultParser.h"
#include "mendaro/results/TwitterParser.h"
#include "mendaro/results/URLResultParser.h"
#include "mendaro/results/URLTOResultParser.h"
#include "mendaro/results/vCardParser.h"
#include "mendaro/results/vEventResultParser.h"

namespace mendaro {
namespace {

struct ChainState {
  std::recursive_mutex lock;
  std::once_flag loaded;
  std::optional<std::vector<ParserClass>> parsers;
};

// A function-local static, so the state is built on first use and its construction is thread-safe
// by the language's rules.
ChainState& chainState() {
  static ChainState state;
  return state;
}

}  // namespace

void UniversalResultParser::load() {
  auto& state = chainState();
  // call_once runs the default setup a single time. Concurrent callers wait until it has finished,
  // so none of them sees a half-built chain.
  std::call_once(state.loaded, &UniversalResultParser::initWithDefaultParsers);
}

void UniversalResultParser::initWithDefaultParsers() {
  auto& state = chainState();
  {
    std::lock_guard guard(state.lock);
    // A chain already made by an earlier addParserClass call is kept, and the defaults are
    // appended after its entries.
    if (!state.parsers) state.parsers.emplace();
  }
  // The order decides between texts that several parsers accept: the first wins.
  addParserClass(ParserClass::of<vEventResultParser>());
  addParserClass(ParserClass::of<TwitterParser>());
  addParserClass(ParserClass::of<vCardParser>());
  addParserClass(ParserClass::of<SMSResultParser>());
  addParserClass(ParserClass::of<TelResultParser>());
  addParserClass(ParserClass::of<SMSTOResultParser>());
  // A MEMORY card that carries a MECARD is read as the MECARD.
  addParserClass(ParserClass::of<MeCardParser>());
  addParserClass(ParserClass::of<MemoryCardParser>());
  addParserClass(ParserClass::of<EmailDoCoMoResultParser>());
  addParserClass(ParserClass::of<PlainEmailResultParser>());
  addParserClass(ParserClass::of<BookmarkDoCoMoResultParser>());
  addParserClass(ParserClass::of<GeoResultParser>());
  addParserClass(ParserClass::of<URLResultParser>());
  addParserClass(ParserClass::of<URLTOResultParser>());
  addParserClass(ParserClass::of<TextResultParser>());
}

void UniversalResultParser::addParserClass(const ParserClass& parser) {
  // No lock: the chain is complete before any text is parsed and never changes after.
  auto& parsers = chainState().parsers;
  if (!parsers) parsers.emplace();
  parsers->push_back(parser);
}

std::shared_ptr<ParsedResult> UniversalResultParser::parsedResultForString(std::string_view text) {
  load();
  // load() has made the chain, so it is present here. A null result from a parser passes the text
  // on to the next parser.
  for (const auto& parser : *chainState().parsers) {
    if (auto result = parser.parsedResultForString(text)) return result;
  }
  return nullptr;
}

std::vector<ParserClass> UniversalResultParser::parsers() {
  load();
  // Returns a copy, so callers cannot change the chain through it.
  return *chainState().parsers;
}

namespace {
const ParserLoader<UniversalResultParser> kLoad;
}

}  // namespace mendaro
