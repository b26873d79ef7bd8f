#include "mendaro/results/text/AddressPatterns.h"

#include <string>

namespace mendaro::AddressPatterns {
namespace {

// A host or a path goes on through characters outside ASCII (a host to be written in
// IDNA, a path to be percent-encoded) and ends at a blank or a control character.
constexpr std::string_view kBeyondAscii = R"([^\u0000-\u007F\p{White_Space}\p{Cc}])";

// Possessive: a host is never given back in part, so that it cannot end early.
std::string host() { return std::string(R"([a-zA-Z0-9\-.)") + std::string(kBeyondAscii) + "]++"; }

std::string path() {
  return std::string(R"((?:/[a-zA-Z0-9\-._?,'+\&%$=~*!():@\\)") + std::string(kBeyondAscii) + "]*)+";
}

}  // namespace

const platform::foundation::Regex& webAddress() {
  static const platform::foundation::Regex pattern(R"(\bhttps?://)" + host() + "(?:" + path() + ")?");
  return pattern;
}

const platform::foundation::Regex& schemeAddress() {
  // A host followed at once by a character that a host name may hold but the pattern
  // does not take ("_", "%", a control) would be cut short: such a match is no match.
  static const platform::foundation::Regex pattern(R"(\b([a-zA-Z0-9\-._]+)://(?:(\S+?)(?::(\S+?))?@)?()" + host() +
                                                   R"()(?![_%[\p{Cc}-[\p{White_Space}]]])(?::(\d+))?()" + path() +
                                                   ")?");
  return pattern;
}

const platform::foundation::Regex& microblogAccount() {
  // Without the multi-line option "$" matches only at the end (or before a final line
  // break), so the carriage return is what lets a link follow on the next line.
  static const platform::foundation::Regex pattern(R"(\A@([a-zA-Z0-9_]+)(\r|$))");
  return pattern;
}

}  // namespace mendaro::AddressPatterns
