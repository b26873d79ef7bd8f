/*
 * Keeps the process's cookies in one list guarded by a mutex, each entry tagged with a number
 * giving the order it was first added. setCookie and deleteCookie change the list under the lock.
 * Reads copy the unexpired entries out under the lock, then filter, sort and move the copy without
 * holding it. The shared instance is built once and registers a process reset that empties the
 * list.
 */
#include "platform/services/HTTPCookieStorage.h"

#include <algorithm>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/URLComponents.h"

namespace platform::services {
namespace {

// Two cookies are the same one when name and path match exactly and the domains match ignoring
// ASCII case; value and flags play no part.
bool sameIdentity(const HTTPCookie& a, const HTTPCookie& b) {
  return a.name == b.name && a.path == b.path && foundation::equalsIgnoringAsciiCase(a.domain, b.domain);
}

}  // namespace

HTTPCookieStorage& HTTPCookieStorage::sharedHTTPCookieStorage() {
  // The inner static is constructed once, even when first calls run at the same time, so the reset
  // is registered only once.
  static HTTPCookieStorage& storage = []() -> HTTPCookieStorage& {
    static HTTPCookieStorage made;
    foundation::registerReset("cookies", [] {
      std::lock_guard lock(made.mutex_);
      made.entries_.clear();
    });
    return made;
  }();
  return storage;
}

void HTTPCookieStorage::setCookie(const HTTPCookie& cookie) {
  std::lock_guard lock(mutex_);
  const auto existing = std::ranges::find_if(entries_, [&](const Entry& e) { return sameIdentity(e.cookie, cookie); });
  // An expired cookie is never stored; it only removes its namesake, if there is one.
  if (cookie.isExpired(foundation::Date::now())) {
    if (existing != entries_.end()) entries_.erase(existing);
    return;
  }
  // A replaced cookie keeps its place, as its creation time is what orders it.
  if (existing != entries_.end()) {
    // The entry keeps its order number, so its rank among cookies with equally long paths does not
    // change.
    existing->cookie = cookie;
    return;
  }
  // New entries go to the end with rising order numbers, so the list stays in first-set order,
  // which cookies() returns as is.
  entries_.push_back({cookie, nextOrder_++});
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return sameIdentity(e.cookie, cookie); });
}

// Copies under the lock so callers can move and sort the result without holding it.
std::vector<HTTPCookieStorage::Entry> HTTPCookieStorage::liveEntries(foundation::Date now) const {
  std::vector<Entry> live;
  std::lock_guard lock(mutex_);
  for (const auto& entry : entries_) {
    if (!entry.cookie.isExpired(now)) live.push_back(entry);
  }
  return live;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const {
  std::vector<HTTPCookie> out;
  for (auto& entry : liveEntries(foundation::Date::now())) out.push_back(std::move(entry.cookie));
  return out;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const foundation::URL& url) const {
  const auto components = URLComponents::fromURL(url);
  // A URL that does not split, or whose scheme is not http or https, gets no cookies.
  if (!components || (components->scheme != "http" && components->scheme != "https")) return {};
  const bool secureChannel = components->scheme == "https";

  std::vector<Entry> matching;
  for (auto& entry : liveEntries(foundation::Date::now())) {
    const HTTPCookie& c = entry.cookie;
    // A Secure cookie goes only over https.
    if ((secureChannel || !c.secure) && c.domainMatches(components->host) && c.pathMatches(components->path)) {
      matching.push_back(std::move(entry));
    }
  }
  // Example: a cookie with path "/docs" (length 5) comes before one with "/" (length 1); two
  // cookies with path "/" keep the order in which they were first set.
  std::ranges::stable_sort(matching, [](const Entry& a, const Entry& b) {
    if (a.cookie.path.size() != b.cookie.path.size()) return a.cookie.path.size() > b.cookie.path.size();
    return a.order < b.order;
  });
  std::vector<HTTPCookie> out;
  for (auto& entry : matching) out.push_back(std::move(entry.cookie));
  return out;
}

void HTTPCookieStorage::setCookiesFromResponseHeaders(const std::vector<std::string>& setCookieFields,
                                                      const foundation::URL& url) {
  // The same time is used for every field. Each setCookie takes the lock on its own, so a later
  // field with the same identity replaces an earlier one.
  const auto now = foundation::Date::now();
  for (const auto& field : setCookieFields) {
    if (auto cookie = HTTPCookie::fromSetCookieHeader(field, url, now)) setCookie(*cookie);
  }
}

std::optional<std::string> HTTPCookieStorage::requestHeaderValue(const std::vector<HTTPCookie>& cookies) {
  if (cookies.empty()) return std::nullopt;
  std::string value;
  for (const auto& cookie : cookies) {
    if (!value.empty()) value += "; ";
    // Names and values go out as stored, without quoting; cookies a=1 and b=2 give "a=1; b=2".
    value += cookie.name + "=" + cookie.value;
  }
  return value;
}

}  // namespace platform::services
