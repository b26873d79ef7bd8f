// The contact converter's own vCard 2.1 reader, and the cards it writes again of what it
// read.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "mendaro/results/cards/ContactConverter.h"
#include "platform/foundation/Log.h"

// Runs once before any input, so dataFolder's setup is done outside the per-input work.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  korvix::fuzz::dataFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mendaro::ContactConverter;
  using platform::foundation::StringEncoding;
  platform::foundation::Log::Capture quiet;
  // Each dictionary read from the input is written back as MECARD, MEMORY, ASCII vCard and UTF-8
  // vCard. It is also turned into a person and back when one can be created. The results are
  // dropped; only what happens while making them matters.
  for (const auto& dictionary : ContactConverter::vCardToDictArray(korvix::fuzz::textOf(data, size))) {
    (void)ContactConverter::mecardFromDictionary(dictionary);
    (void)ContactConverter::memoryFromDictionary(dictionary, std::nullopt);
    (void)ContactConverter::vCardFromDictionary(dictionary, StringEncoding::ASCII, true);
    (void)ContactConverter::vCardFromDictionary(dictionary, StringEncoding::UTF8);
    if (const auto person = ContactConverter::createPersonFromDictionary(dictionary))
      (void)ContactConverter::personToDictionary(*person);
  }
  return 0;
}
