// The strings table reader of the bundle's localized texts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/foundation/StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto table = platform::foundation::StringTable::parse(korvix::fuzz::textOf(data, size), &error);
  if (table) (void)table->lookup("Decoder BarcodeDetectionFailure");
  return 0;
}
