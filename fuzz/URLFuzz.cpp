// The URL value of a link, a redirect's "Location" or a scanned address, and the parts
// the web engine takes of it.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/foundation/URL.h"
#include "platform/services/URLComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = korvix::fuzz::textOf(data, size);
  const auto url = platform::foundation::URL::fromString(text);
  if (url) (void)platform::services::URLComponents::fromURL(*url);
  // The same text as a scanned address beyond ASCII: its host through IDNA.
  const auto international = platform::foundation::URL::fromInternationalString(text);
  if (international) (void)platform::services::URLComponents::fromURL(*international);
  return 0;
}
