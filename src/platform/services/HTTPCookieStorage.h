#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"
#include "platform/services/HTTPCookie.h"

namespace platform::services {

// The process's cookie jar. Safe to use from any thread: the web engine stores the
// cookies of its responses from its fetch threads. Cookies live for the process only.
class HTTPCookieStorage {
 public:
  static HTTPCookieStorage& sharedHTTPCookieStorage();

  HTTPCookieStorage() = default;
  HTTPCookieStorage(const HTTPCookieStorage&) = delete;
  HTTPCookieStorage& operator=(const HTTPCookieStorage&) = delete;

  // Replaces a cookie of the same name, domain and path, or adds it. A cookie that has
  // already expired only removes its namesake, which is how servers delete cookies.
  void setCookie(const HTTPCookie& cookie);
  void deleteCookie(const HTTPCookie& cookie);

  // The unexpired cookies, in the order they were first set.
  std::vector<HTTPCookie> cookies() const;
  // The unexpired cookies a request to `url` carries: domain and path match, secure ones
  // only over https; longer paths first, then older first. None for a non-http URL.
  std::vector<HTTPCookie> cookiesForURL(const foundation::URL& url) const;

  // Stores what each "Set-Cookie" field received from `url` sets; malformed ones and
  // those for a foreign domain are dropped.
  void setCookiesFromResponseHeaders(const std::vector<std::string>& setCookieFields, const foundation::URL& url);

  // The "Cookie" header value for `cookies` ("a=1; b=2"), or none when there are none.
  static std::optional<std::string> requestHeaderValue(const std::vector<HTTPCookie>& cookies);

 private:
  struct Entry {
    HTTPCookie cookie;
    std::uint64_t order;
  };
  std::vector<Entry> liveEntries(foundation::Date now) const;

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace platform::services
