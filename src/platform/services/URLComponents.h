#pragma once

#include <optional>
#include <string>

#include "platform/foundation/URL.h"

namespace platform::services {

// The parts of an absolute hierarchical URL that cookies and the web engine look at.
// Scheme and host are lower-cased; the path is as written, "/" when empty.
struct URLComponents {
  std::string scheme;
  std::string host;
  std::optional<int> port;
  std::string path = "/";
  std::optional<std::string> query;

  // None for a relative reference or a URL without an authority ("mailto:a@b").
  static std::optional<URLComponents> fromURL(const foundation::URL& url);
};

}  // namespace platform::services
