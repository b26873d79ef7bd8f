/*
 * Each pattern is compiled once, on first call, as a function-local static and is shared
 * afterwards.
 */
#include "mendaro/results/AddressPatterns.h"

namespace mendaro::AddressPatterns {

const platform::foundation::Regex& webAddress() {
  static const platform::foundation::Regex pattern(
      R"(\bhttps?://[a-zA-Z0-9\-.]+(?:(?:/[a-zA-Z0-9\-._?,'+\&%$=~*!():@\\]*)+)?)");
  return pattern;
}

const platform::foundation::Regex& schemeAddress() {
  // Capture groups: 1 scheme, 2 user, 3 password, 4 host, 5 port, 6 path.
  static const platform::foundation::Regex pattern(
      R"(\b([a-zA-Z0-9\-._]+)://(?:(\S+?)(?::(\S+?))?@)?([a-zA-Z0-9\-.]+)(?::(\d+))?((?:/[a-zA-Z0-9\-._?,'+\&%$=~*!():@\\]*)+)?)");
  return pattern;
}

}  // namespace mendaro::AddressPatterns
