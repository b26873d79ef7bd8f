/*
 * Keeps one process-wide flag and its mutex in a processStore entry. Installing swaps URLRequest's
 * header setter for newSetValue under that lock. The callback given to processStore restores the
 * platform setter and clears the flag, so isInstalled and a later install see the restored state.
 */
#include "mendaro/shell/UserAgentOverride.h"

#include <mutex>

#include "mendaro/AppDelegate.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/URLRequest.h"

namespace mendaro {
namespace {

using platform::services::URLRequest;

struct InstallState {
  std::mutex mutex;
  bool installed = false;
};

InstallState& installState() {
  // The platform's own setter back, as in a process that never installed the override.
  return platform::foundation::processStore<InstallState>("user-agent override", [](InstallState& state) {
    std::lock_guard lock(state.mutex);
    URLRequest::setHeaderSetterOverride(nullptr);
    state.installed = false;
  });
}

}  // namespace

void UserAgentOverride::setupUserAgentOverwrite() {
  auto& state = installState();
  std::lock_guard lock(state.mutex);
  // Repeat calls return here, so the setter is replaced only once while the flag stays set.
  if (state.installed) return;
  URLRequest::setHeaderSetterOverride(&UserAgentOverride::newSetValue);
  state.installed = true;
}

bool UserAgentOverride::isInstalled() {
  auto& state = installState();
  std::lock_guard lock(state.mutex);
  return state.installed;
}

// The caller's value is kept for any other field, when there is no app delegate, and when
// browserUserAgent is empty.
void UserAgentOverride::newSetValue(URLRequest& request, const std::string& value, const std::string& field) {
  if (field == "User-Agent") {
    if (const auto delegate = AppDelegate::sharedAppDelegate()) {
      if (auto agent = delegate->browserUserAgent()) {
        request.originalSetValue(*agent, field);
        return;
      }
    }
  }
  request.originalSetValue(value, field);
}

}  // namespace mendaro
