/*
 * Compiles the host pattern for one setting. Each call reads the setting and, under the mutex,
 * recompiles only when the value differs from the last one seen.
 */
#include "mendaro/results/text/HostPattern.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace mendaro {

using platform::foundation::Settings;

std::optional<platform::foundation::Regex> HostPattern::current() {
  const auto host = Settings::shared().value(settingName_);
  // host_ is updated even when compiling fails, so a bad host is logged once, until the setting
  // changes.
  std::lock_guard lock(mutex_);
  if (host != host_) {
    host_ = host;
    pattern_.reset();
    if (host && !host->empty()) {
      pattern_ = platform::foundation::Regex::compile("(" + *host + "/)");
      if (!pattern_)
        platform::foundation::Log::write("HostPattern::current",
                                         "the host setting " + settingName_ + " makes no pattern");
    }
  }
  return pattern_;
}

HostPattern& HostPattern::microblog() {
  // One shared instance per setting, built on first use.
  static HostPattern pattern(Settings::kMicroblogHost);
  return pattern;
}

HostPattern& HostPattern::socialNetwork() {
  static HostPattern pattern(Settings::kSocialNetworkHost);
  return pattern;
}

}  // namespace mendaro
