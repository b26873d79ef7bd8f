#pragma once

#include <string>

namespace platform::services {
class URLRequest;
}

namespace mendaro {

// Makes every request of the process identify itself as the browser type the person
// chose: each "User-Agent" header set through the platform's header setter, on any
// thread, carries AppDelegate's browserUserAgent while there is one.
class UserAgentOverride {
 public:
  UserAgentOverride() = delete;

  // Installs the replacement header setter. Only the first call does anything, so a
  // second install cannot undo the first.
  static void setupUserAgentOverwrite();
  static bool isInstalled();

  // The replacement setter: substitutes the chosen user agent for the field named
  // exactly "User-Agent" (case-sensitive, as the platform's exchange compared names),
  // then stores through the platform's own setter.
  static void newSetValue(platform::services::URLRequest& request, const std::string& value,
                          const std::string& field);
};

}  // namespace mendaro
