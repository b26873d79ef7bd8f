/*
 * Checks the cookie store: matching cookies to request URLs, replacement and deletion by identity,
 * and expiry. It also covers parsing Set-Cookie fields against the responding URL and joining
 * cookies into a Cookie request header. Each test builds its own HTTPCookieStorage, so no stored
 * cookie crosses between tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/HTTPCookieStorage.h"

namespace platform::services {
namespace {

using foundation::Date;
using foundation::URL;

// Dereferences without a check, so it is used only with literal URLs.
URL url(const char* text) { return *URL::fromString(text); }

// Builds a session cookie (no expiry) with value "v" and path "/", not secure unless asked.
HTTPCookie cookie(std::string name, std::string domain, std::string path = "/", bool secure = false) {
  HTTPCookie c;
  c.name = std::move(name);
  c.value = "v";
  c.domain = std::move(domain);
  c.path = std::move(path);
  c.secure = secure;
  return c;
}

// Keeps the cookies' order, so the tests compare order as well as membership.
std::vector<std::string> names(const std::vector<HTTPCookie>& cookies) {
  std::vector<std::string> out;
  for (const auto& c : cookies) out.push_back(c.name);
  return out;
}

TEST(HTTPCookieStorage, CookiesForURLMatchDomainPathSchemeAndExpiry) {
  HTTPCookieStorage storage;
  storage.setCookie(cookie("dotted", ".example.com"));
  storage.setCookie(cookie("hostOnly", "example.com"));
  storage.setCookie(cookie("sub", "www.example.com"));
  storage.setCookie(cookie("docs", ".example.com", "/docs"));
  storage.setCookie(cookie("docsSlash", ".example.com", "/docs/"));
  storage.setCookie(cookie("secure", ".example.com", "/", true));
  auto lasting = cookie("lasting", ".example.com");
  lasting.expiresDate = Date(Date::now().timeIntervalSince1970() + 3600);
  storage.setCookie(lasting);

  struct Case {
    const char* url;
    std::vector<std::string> expected;
  };
  // A leading dot matches the domain and every subdomain, while a plain domain matches only that
  // host, ignoring case. Paths match on segment boundaries: /docs takes /docs/a but not
  // /docsearch. Longer paths come first, then cookies in the order they were set. Secure cookies
  // need https, and schemes other than http and https get none.
  const Case cases[] = {
      {"http://example.com/", {"dotted", "hostOnly", "lasting"}},
      {"http://EXAMPLE.com/", {"dotted", "hostOnly", "lasting"}},
      {"http://www.example.com/", {"dotted", "sub", "lasting"}},
      {"http://a.b.example.com/x", {"dotted", "lasting"}},
      {"http://badexample.com/", {}},
      {"http://example.com.evil.net/", {}},
      {"http://example.com/docs", {"docs", "dotted", "hostOnly", "lasting"}},
      {"http://example.com/docs/a", {"docsSlash", "docs", "dotted", "hostOnly", "lasting"}},
      {"http://example.com/docsearch", {"dotted", "hostOnly", "lasting"}},
      {"https://example.com/", {"dotted", "hostOnly", "secure", "lasting"}},
      {"ftp://example.com/", {}},
      {"mailto:someone@example.com", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(names(storage.cookiesForURL(url(c.url))), c.expected);
  }
}

TEST(HTTPCookieStorage, SettingReplacesByIdentityAndAnExpiredCookieDeletes) {
  HTTPCookieStorage storage;
  auto first = cookie("d", ".example.com");
  first.value = "1";
  storage.setCookie(first);
  storage.setCookie(cookie("other", ".example.com"));
  auto again = first;
  again.value = "2";
  // Identity is name, domain and path. Setting `again` replaces `first` in place, so "d" stays
  // ahead of "other".
  storage.setCookie(again);
  // Same name on another path is another cookie.
  storage.setCookie(cookie("d", ".example.com", "/x"));
  ASSERT_EQ(names(storage.cookies()), (std::vector<std::string>{"d", "other", "d"}));
  EXPECT_EQ(storage.cookies()[0].value, "2");

  // Domains compare without regard to case, so this expired cookie deletes "other" instead of
  // being stored.
  auto gone = cookie("other", ".EXAMPLE.com");
  gone.expiresDate = Date(Date::now().timeIntervalSince1970() - 10);
  storage.setCookie(gone);
  EXPECT_EQ(names(storage.cookies()), (std::vector<std::string>{"d", "d"}));

  // One whose time runs out while stored is no longer answered.
  auto brief = cookie("brief", ".example.com");
  // Expires 50 ms from now, and the 80 ms sleep below outlasts it.
  brief.expiresDate = Date(Date::now().timeIntervalSince1970() + 0.05);
  storage.setCookie(brief);
  EXPECT_EQ(storage.cookies().size(), 3u);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(names(storage.cookiesForURL(url("http://example.com/x"))), (std::vector<std::string>{"d", "d"}));

  // Deletion goes by identity. Of the three stored, deleting the "d" on /x and the lapse of
  // "brief" leave 1.
  storage.deleteCookie(cookie("d", ".example.com", "/x"));
  EXPECT_EQ(storage.cookies().size(), 1u);
  for (const auto& each : storage.cookies()) storage.deleteCookie(each);
  EXPECT_TRUE(storage.cookies().empty());
}

TEST(HTTPCookieStorage, SetCookieFieldsFromAResponse) {
  const Date now(1'700'000'000);
  // The request path /shop/cart gives /shop as the default cookie path: everything up to, but not
  // including, the last slash.
  const URL from = url("http://www.example.com/shop/cart?x=1");
  struct Case {
    const char* field;
    std::optional<HTTPCookie> expected;
  };
  const auto make = [](const char* name, const char* value, const char* domain, const char* path,
                       std::optional<Date> expires = {}, bool secure = false, bool httpOnly = false) {
    return HTTPCookie{name, value, domain, path, expires, secure, httpOnly};
  };
  // Max-Age counts from `now`, giving 1'700'000'000 + 60. Domains are lower-cased and given a
  // leading dot. Refused are a domain the host does not end with, the single label com, a
  // subdomain of the host, and a field with no '=' or an empty name. Spaces around the name and
  // value are trimmed, inner ones kept, and a Path without a leading '/' falls back to the
  // default.
  const Case cases[] = {
      // No Domain: this host only; no Path: the request's folder.
      {"sid=abc", make("sid", "abc", "www.example.com", "/shop")},
      {" sid = a b ; Path=/ ; Secure; HttpOnly", make("sid", "a b", "www.example.com", "/", {}, true, true)},
      {"sid=abc; Domain=example.com", make("sid", "abc", ".example.com", "/shop")},
      {"sid=abc; domain=.Example.COM; path=/x", make("sid", "abc", ".example.com", "/x")},
      {"sid=; Max-Age=60", make("sid", "", "www.example.com", "/shop", Date(1'700'000'060))},
      {"sid=abc; Expires=Wed, 21 Oct 2015 07:28:00 GMT",
       make("sid", "abc", "www.example.com", "/shop", Date(1445412480))},
      // Max-Age wins over Expires, whatever their order.
      {"sid=abc; Max-Age=0; Expires=Wed, 21 Oct 2037 07:28:00 GMT",
       make("sid", "abc", "www.example.com", "/shop", Date(0))},
      {"sid=abc; Path=relative", make("sid", "abc", "www.example.com", "/shop")},
      {"sid=abc; Domain=other.com", std::nullopt},
      {"sid=abc; Domain=com", std::nullopt},
      {"sid=abc; Domain=shop.www.example.com", std::nullopt},
      {"novalue", std::nullopt},
      {"=abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(HTTPCookie::fromSetCookieHeader(c.field, from, now), c.expected);
  }
  // An address takes no sub-domains: its cookies stay with it.
  EXPECT_EQ(HTTPCookie::fromSetCookieHeader("a=1; Domain=127.0.0.1", url("http://127.0.0.1:8080/"), now)->domain,
            "127.0.0.1");
  EXPECT_FALSE(HTTPCookie::fromSetCookieHeader("a=1; Domain=0.0.1", url("http://127.0.0.1/"), now));
}

TEST(HTTPCookieStorage, RequestHeaderValueJoinsNameValuePairs) {
  // No cookies give no header. Otherwise the pairs are joined with "; " in the order given.
  EXPECT_EQ(HTTPCookieStorage::requestHeaderValue({}), std::nullopt);
  auto a = cookie("a", "h");
  a.value = "1";
  auto b = cookie("b", "h");
  b.value = "2";
  EXPECT_EQ(HTTPCookieStorage::requestHeaderValue({a, b}), "a=1; b=2");
}

}  // namespace
}  // namespace platform::services
