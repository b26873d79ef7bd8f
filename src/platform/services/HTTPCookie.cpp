/*
 * Turns one "Set-Cookie" field into a cookie and decides which hosts and request paths a cookie
 * reaches. fromSetCookieHeader splits the field at semicolons, reads the first segment as
 * name=value and the rest as attributes, then settles the domain and path against the URL the
 * field came from. It calls domainMatches itself to refuse a domain the host may not set. The
 * cookie storage uses domainMatches and pathMatches to pick the cookies a request carries.
 */
#include "platform/services/HTTPCookie.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/foundation/Text.h"
#include "platform/services/CurlHandles.h"
#include "platform/services/URLComponents.h"

namespace platform::services {
namespace {

bool isIPAddress(std::string_view host) {
  if (host.starts_with('[')) return true;
  return !host.empty() && std::ranges::all_of(host, [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// The folder of the request path, the default "Path" of a cookie that names none.
std::string defaultPath(std::string_view requestPath) {
  // Example: "/a/b/c" gives "/a/b", "/a" gives "/" because its only slash is the first, and an
  // empty or relative path gives "/".
  if (!requestPath.starts_with('/')) return "/";
  const auto slash = requestPath.rfind('/');
  if (slash == 0) return "/";
  return std::string(requestPath.substr(0, slash));
}

}  // namespace

// The stored domain is lower-cased here, while `host` must already be lower case. Example:
// ".example.com" reaches "example.com" through the bare form and "a.example.com" through the
// suffix. The suffix keeps its dot, so "badexample.com" does not match. "example.com" without a
// dot reaches only "example.com".
bool HTTPCookie::domainMatches(std::string_view host) const {
  const std::string cookieDomain = foundation::lowercased(domain);
  if (!cookieDomain.starts_with('.')) return host == cookieDomain;
  const std::string_view bare = std::string_view(cookieDomain).substr(1);
  if (host == bare) return true;
  // Suffix matching means nothing for addresses: 10.0.0.1 is not "under" 0.0.1.
  return !isIPAddress(host) && host.ends_with(cookieDomain);
}

bool HTTPCookie::pathMatches(std::string_view requestPath) const {
  if (requestPath == path) return true;
  // Past this test requestPath is strictly longer than path and begins with it, so the index at
  // path.size() below stays inside it.
  if (!requestPath.starts_with(path)) return false;
  // "/docs" reaches "/docs/a" but not "/docsearch".
  return path.ends_with('/') || requestPath[path.size()] == '/';
}

std::optional<HTTPCookie> HTTPCookie::fromSetCookieHeader(std::string_view field, const foundation::URL& url,
                                                          foundation::Date now) {
  // A URL that does not split into components sets no cookie.
  const auto components = URLComponents::fromURL(url);
  if (!components) return std::nullopt;

  std::string_view rest = field;
  // Each call returns the text up to the next ';' and drops that text and the ';' from `rest`.
  // After the last segment `rest` is empty, which ends the attribute loop. An empty segment, as in
  // "a=1;;Secure", gives an empty key that no branch takes.
  const auto nextSegment = [&rest] {
    const auto semicolon = rest.find(';');
    const std::string_view segment = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    return segment;
  };

  const std::string_view pair = nextSegment();
  const auto equals = pair.find('=');
  // A first segment without '=' is not a cookie. "=x" is refused below for its empty name, while
  // "a=" sets an empty value.
  if (equals == std::string_view::npos) return std::nullopt;
  HTTPCookie cookie;
  cookie.name = std::string(foundation::trimmedOf(pair.substr(0, equals), " \t"));
  cookie.value = std::string(foundation::trimmedOf(pair.substr(equals + 1), " \t"));
  if (cookie.name.empty()) return std::nullopt;

  std::optional<std::string> domainAttribute;
  std::optional<std::string> pathAttribute;
  std::optional<foundation::Date> expires;
  std::optional<foundation::Date> maxAge;
  // A later valid attribute replaces an earlier one of the same key, and unknown keys are skipped.
  while (!rest.empty()) {
    const std::string_view attribute = nextSegment();
    const auto eq = attribute.find('=');
    const std::string key = foundation::lowercased(foundation::trimmedOf(attribute.substr(0, eq), " \t"));
    // A flag such as "Secure" has no '=': the key is the whole segment and the value is empty.
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : foundation::trimmedOf(attribute.substr(eq + 1), " \t");
    if (key == "domain" && !value.empty()) {
      domainAttribute = foundation::lowercased(value);
    } else if (key == "path" && value.starts_with('/')) {
      pathAttribute = std::string(value);
    } else if (key == "expires") {
      const std::string text(value);
      // curl_getdate answers -1 for a date it cannot read, and the attribute is then ignored.
      const time_t when = curl_getdate(text.c_str(), nullptr);
      if (when != -1) expires = foundation::Date(static_cast<double>(when));
    } else if (key == "max-age") {
      long long seconds = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // Only a whole decimal number counts: "60s", an empty value or one too large for long long
      // is ignored. Zero or less becomes the epoch, already past, so storing the cookie deletes
      // its namesake. "Max-Age=60" at time T gives T+60.
      if (error == std::errc() && end == value.data() + value.size() && !value.empty()) {
        maxAge = seconds <= 0 ? foundation::Date(0) : foundation::Date(now.timeIntervalSince1970() + seconds);
      }
    } else if (key == "secure") {
      cookie.secure = true;
    } else if (key == "httponly") {
      cookie.httpOnly = true;
    }
  }

  if (domainAttribute) {
    std::string domain = *domainAttribute;
    // The leading dot is dropped, so ".example.com" and "example.com" both end up as
    // ".example.com".
    if (domain.starts_with('.')) domain.erase(0, 1);
    // No public-suffix list here; at least refuse a bare top-level name such as "com".
    if (domain.empty() || (domain.find('.') == std::string::npos && domain != components->host)) return std::nullopt;
    cookie.domain = "." + domain;
    // A host may set cookies for itself and the domains above it, never for another's.
    if (!cookie.domainMatches(components->host)) return std::nullopt;
    // An address cannot share cookies with "sub-hosts"; keep it to the one host.
    if (isIPAddress(components->host)) cookie.domain = components->host;
  } else {
    // Without a Domain attribute the cookie is stored with the bare request host and no leading
    // dot, so it reaches that host only.
    cookie.domain = components->host;
  }
  // A Path attribute wins; otherwise the folder of the request path is used.
  cookie.path = pathAttribute.value_or(defaultPath(components->path));
  // With neither attribute expiresDate stays empty, which makes a session cookie.
  cookie.expiresDate = maxAge ? maxAge : expires;
  return cookie;
}

}  // namespace platform::services
