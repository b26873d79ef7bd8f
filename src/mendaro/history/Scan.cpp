#include "mendaro/history/Scan.h"

namespace mendaro {

Scan::Scan(std::int64_t ident, std::string text, platform::foundation::Date stamp, int flag,
           platform::media::LocationCoordinate2D location)
    : ident_(ident),
      text_(std::move(text)),
      stamp_(stamp),
      latitude_(location.latitude),
      longitude_(location.longitude),
      // The record keeps the flag's low byte.
      flag_(static_cast<std::int8_t>(flag)) {}

}  // namespace mendaro
