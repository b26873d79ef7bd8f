#include "platform/foundation/Date.h"

#include <atomic>
#include <chrono>

namespace platform::foundation {

namespace {

// Read from any thread; a fixed moment is a number, the flag says whether there is one.
std::atomic<bool> nowIsFixed{false};
std::atomic<double> fixedNow{0};

}  // namespace

void Date::setFixedNow(std::optional<Date> now) {
  if (now) fixedNow = now->timeIntervalSince1970();
  nowIsFixed = now.has_value();
}

Date Date::now() {
  if (nowIsFixed) return Date(fixedNow);
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return Date(std::chrono::duration<double>(since).count());
}

}  // namespace platform::foundation
