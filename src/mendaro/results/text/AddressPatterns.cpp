#include "mendaro/results/text/AddressPatterns.h"

namespace mendaro::AddressPatterns {

const platform::foundation::Regex& webAddress() {
  static const platform::foundation::Regex pattern(
      R"(\bhttps?://[a-zA-Z0-9\-.]+(?:(?:/[a-zA-Z0-9\-._?,'+\&%$=~*!():@\\]*)+)?)");
  return pattern;
}

const platform::foundation::Regex& schemeAddress() {
  static const platform::foundation::Regex pattern(
      R"(\b([a-zA-Z0-9\-._]+)://(?:(\S+?)(?::(\S+?))?@)?([a-zA-Z0-9\-.]+)(?::(\d+))?((?:/[a-zA-Z0-9\-._?,'+\&%$=~*!():@\\]*)+)?)");
  return pattern;
}

const platform::foundation::Regex& microblogAccount() {
  // Without the multi-line option "$" matches only at the end (or before a final line
  // break), so the carriage return is what lets a link follow on the next line.
  static const platform::foundation::Regex pattern(R"(\A@([a-zA-Z0-9_]+)(\r|$))");
  return pattern;
}

}  // namespace mendaro::AddressPatterns
