#include "platform/services/URLRequest.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/foundation/Ascii.h"

namespace platform::services {
namespace {

// Swapped as a whole, so a thread calling the setter never sees a half-replaced function
// and keeps the one it copied alive until its call returns. The lock guards only the
// pointer copy, never the call, so an override may itself set headers. (A mutex rather
// than std::atomic<std::shared_ptr>: libstdc++ 12's version trips ThreadSanitizer.)
struct InstalledOverride {
  std::mutex mutex;
  std::shared_ptr<const URLRequest::HeaderSetter> setter;
};

// Made before anything runs, so it outlasts every object made at run time: a fetch
// thread still building a request as the process ends finds it there.
constinit InstalledOverride installed;

InstalledOverride& installedOverride() { return installed; }

std::shared_ptr<const URLRequest::HeaderSetter> currentOverride() {
  auto& installed = installedOverride();
  std::lock_guard lock(installed.mutex);
  return installed.setter;
}

}  // namespace

URLRequest::URLRequest(foundation::URL url) : url_(std::move(url)) {}

std::optional<std::string> URLRequest::valueForHTTPHeaderField(std::string_view field) const {
  for (const auto& [name, value] : fields_) {
    if (foundation::equalsIgnoringAsciiCase(name, field)) return value;
  }
  return std::nullopt;
}

void URLRequest::setValue(const std::string& value, const std::string& field) {
  if (const auto setter = currentOverride()) {
    (*setter)(*this, value, field);
    return;
  }
  originalSetValue(value, field);
}

void URLRequest::originalSetValue(const std::string& value, const std::string& field) {
  for (auto& [name, stored] : fields_) {
    if (foundation::equalsIgnoringAsciiCase(name, field)) {
      stored = value;
      return;
    }
  }
  fields_.emplace_back(field, value);
}

void URLRequest::setHeaderSetterOverride(HeaderSetter setter) {
  auto replacement = setter ? std::make_shared<const HeaderSetter>(std::move(setter)) : nullptr;
  auto& installed = installedOverride();
  std::lock_guard lock(installed.mutex);
  installed.setter.swap(replacement);
  // The old setter is released after the lock, in case its captures are costly to destroy.
}

}  // namespace platform::services
