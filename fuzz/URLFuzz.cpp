// The URL value of a link, a redirect's "Location" or a scanned address, and the parts
// the web engine takes of it.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/foundation/URL.h"
#include "platform/services/URLComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto url = platform::foundation::URL::fromString(korvix::fuzz::textOf(data, size));
  if (url) (void)platform::services::URLComponents::fromURL(*url);
  return 0;
}
