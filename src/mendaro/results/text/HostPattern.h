#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Regex.h"

namespace mendaro {

// The pattern "(<host>/)" built from a host setting, with the host's dots left as they
// are (each matches any character). Compiled once and again only when the setting
// changes.
class HostPattern {
 public:
  explicit HostPattern(std::string_view settingName) : settingName_(settingName) {}

  // None when the host is not set or does not make a pattern.
  std::optional<platform::foundation::Regex> current();

  static HostPattern& microblog();
  static HostPattern& socialNetwork();

 private:
  std::string settingName_;
  std::mutex mutex_;
  std::optional<std::string> host_;
  std::optional<platform::foundation::Regex> pattern_;
};

}  // namespace mendaro
