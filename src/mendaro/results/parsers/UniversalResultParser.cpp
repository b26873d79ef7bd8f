/*
 * Builds a fixed, ordered chain of the default parsers once, then tries a text against each in
 * that order and returns the first result. The chain lives in a function-local static, so it
 * exists whatever the load order of the program's files. load runs the build at most once, either
 * from the loader at program start or from the first parse or parsers call, whichever comes first.
 */
#include "mendaro/results/parsers/UniversalResultParser.h"

#include <mutex>
#include <optional>

#include "mendaro/results/parsers/BookmarkDoCoMoResultParser.h"
#include "mendaro/results/parsers/EmailDoCoMoResultParser.h"
#include "mendaro/results/parsers/GeoResultParser.h"
#include "mendaro/results/parsers/MeCardParser.h"
#include "mendaro/results/parsers/MemoryCardParser.h"
#include "mendaro/results/parsers/PlainEmailResultParser.h"
#include "mendaro/results/parsers/SMSResultParser.h"
#include "mendaro/results/parsers/SMSTOResultParser.h"
#include "mendaro/results/parsers/TelResultParser.h"
#include "mendaro/results/parsers/TextResultParser.h"
#include "mendaro/results/parsers/TwitterParser.h"
#include "mendaro/results/parsers/URLResultParser.h"
#include "mendaro/results/parsers/URLTOResultParser.h"
#include "mendaro/results/parsers/vCardParser.h"
#include "mendaro/results/parsers/vEventResultParser.h"

namespace mendaro {
namespace {

// The lock guards only the creation of the list; the once-flag makes the default build happen a
// single time.
struct ChainState {
  std::recursive_mutex lock;
  std::once_flag loaded;
  std::optional<std::vector<ParserClass>> parsers;
};

ChainState& chainState() {
  static ChainState state;
  return state;
}

}  // namespace

// After the first build, repeated calls return at once. A concurrent caller blocks until the build
// finishes, so no parse sees a half-built chain.
void UniversalResultParser::load() {
  auto& state = chainState();
  std::call_once(state.loaded, &UniversalResultParser::initWithDefaultParsers);
}

void UniversalResultParser::initWithDefaultParsers() {
  auto& state = chainState();
  {
    std::lock_guard guard(state.lock);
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
  // Creates the list if it does not exist yet, so a class added before the default build still
  // lands, and the defaults are then appended after it.
  if (!parsers) parsers.emplace();
  parsers->push_back(parser);
}

// The loop ends at TextResultParser at the latest, since the default chain holds it and it accepts
// any text.
std::shared_ptr<ParsedResult> UniversalResultParser::parsedResultForString(std::string_view text) {
  load();
  for (const auto& parser : *chainState().parsers) {
    if (auto result = parser.parsedResultForString(text)) return result;
  }
  return nullptr;
}

// Returns a copy of the chain, in its order.
std::vector<ParserClass> UniversalResultParser::parsers() {
  load();
  return *chainState().parsers;
}

namespace {
const ParserLoader<UniversalResultParser> kLoad;
}

}  // namespace mendaro
