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
  static InstallState& state = []() -> InstallState& {
    static InstallState made;
    // The platform's own setter back, as in a process that never installed the override.
    platform::foundation::registerReset("user-agent override", [] {
      std::lock_guard lock(made.mutex);
      URLRequest::setHeaderSetterOverride(nullptr);
      made.installed = false;
    });
    return made;
  }();
  return state;
}

}  // namespace

void UserAgentOverride::setupUserAgentOverwrite() {
  auto& state = installState();
  std::lock_guard lock(state.mutex);
  if (state.installed) return;
  URLRequest::setHeaderSetterOverride(&UserAgentOverride::newSetValue);
  state.installed = true;
}

bool UserAgentOverride::isInstalled() {
  auto& state = installState();
  std::lock_guard lock(state.mutex);
  return state.installed;
}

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
