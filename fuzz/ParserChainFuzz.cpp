// Any scanned or pasted text through the parser chain, and what the result screen then
// asks of the result: its texts, its actions and, for a contact, the cards the contact
// converter and the address book write of it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "FuzzSupport.h"
#include "mendaro/results/actions/ConfirmingAction.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "mendaro/results/parsed/BusinessCardParsedResult.h"
#include "mendaro/results/parsers/UniversalResultParser.h"
#include "platform/addressbook/VCard.h"
#include "platform/foundation/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvix::fuzz::dataFolder();
  mendaro::UniversalResultParser::load();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mendaro;
  platform::foundation::Log::Capture quiet;
  const auto result = UniversalResultParser::parsedResultForString(korvix::fuzz::textOf(data, size));
  if (!result) return 0;
  (void)result->typeName();
  (void)result->stringForDisplay();
  for (const auto& action : result->actions()) {
    (void)action->title();
    if (const auto confirming = std::dynamic_pointer_cast<ConfirmingAction>(action)) {
      (void)confirming->alertTitle();
      (void)confirming->alertMessage();
    }
  }
  const auto card = std::dynamic_pointer_cast<BusinessCardParsedResult>(result);
  if (!card || !card->currentPerson()) return 0;
  const auto dictionary = ContactConverter::personToDictionary(*card->currentPerson());
  (void)ContactConverter::mecardFromDictionary(dictionary);
  (void)ContactConverter::memoryFromDictionary(dictionary, std::nullopt);
  (void)ContactConverter::vCardStringFromDictionary(dictionary, platform::foundation::StringEncoding::UTF8, true);
  (void)ContactConverter::vCardFromDictionary(dictionary, platform::foundation::StringEncoding::ShiftJIS);
  (void)platform::addressbook::createVCardRepresentation({card->currentPerson()});
  return 0;
}
