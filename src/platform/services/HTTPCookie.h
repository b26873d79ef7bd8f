#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/URL.h"

namespace platform::services {

// One cookie. A domain with a leading dot ("." + host) reaches that host and every host
// under it; a domain without one reaches exactly that host. No expiry: a session cookie.
struct HTTPCookie {
  std::string name;
  std::string value;
  std::string domain;
  std::string path = "/";
  std::optional<foundation::Date> expiresDate;
  bool secure = false;
  bool httpOnly = false;

  bool isSessionOnly() const { return !expiresDate; }
  bool isExpired(foundation::Date now) const { return expiresDate && *expiresDate <= now; }

  // Whether the cookie goes to `host` (lower case) and the request path `path`.
  bool domainMatches(std::string_view host) const;
  bool pathMatches(std::string_view path) const;

  // The cookie a "Set-Cookie" field received from `url` sets, or none when the field is
  // malformed or names a domain `url`'s host may not set cookies for. "Max-Age" wins
  // over "Expires", as browsers do; either may lie in the past, which deletes the cookie.
  static std::optional<HTTPCookie> fromSetCookieHeader(std::string_view field, const foundation::URL& url,
                                                       foundation::Date now);

  bool operator==(const HTTPCookie&) const = default;
};

}  // namespace platform::services
