#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"

using namespace platform::foundation;
using namespace std::string_view_literals;

namespace {

TEST(URLTest, WellFormedReferencesKeepTheirTextAndScheme) {
  struct Case {
    std::string_view text;
    std::optional<std::string> scheme;
  } const cases[] = {
      {"http://example.com/path?q=1&r=%41#frag", "http"},
      {"HTTPS://Example.COM", "HTTPS"},  // the scheme as written, not lowered
      {"mailto:someone@example.com", "mailto"},
      {"tel:+1-555-0100", "tel"},
      {"geo:47.1,-122.3?q=x", "geo"},
      {"a:b", "a"},
      {"http://[::1]:8080/", "http"},
      // Relative references have no scheme.
      {"host/path", std::nullopt},
      {"//host/path", std::nullopt},
      {"/absolute/path", std::nullopt},
      {"?q=1", std::nullopt},
      {"#frag", std::nullopt},
      {"x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = URL::fromString(c.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme);
  }
}

TEST(URLTest, MalformedReferencesGiveNone) {
  const std::string_view cases[] = {
      "",  // deliberately none rather than an empty relative reference
      "http://example.com/a b",
      " http://example.com",
      "http://example.com\n",
      "http://ex\u00E4mple.com",
      "http://example.com/caf\u00E9",
      "http://example.com/%zz",
      "http://example.com/%4",
      "100%",
      "a%2",
      "http://[::1/",
      "1http://example.com",  // a scheme starts with a letter, and "1http:" is no path
      "http://exa\"mple.com",
      "http://example.com/<x>",
      "http://a\0b"sv,  // the whole view is parsed, not a C string
  };
  for (const auto text : cases) {
    EXPECT_FALSE(URL::fromString(text).has_value()) << text;
  }
}

TEST(URLTest, AnInternationalReferenceGetsAnIdnaHostAndAnEncodedRest) {
  struct Case {
    std::string_view text;
    std::optional<std::string> url;  // none: refused
  } const cases[] = {
      {"http://b\u00FCcher.example/x", "http://xn--bcher-kva.example/x"},
      {"HTTP://B\u00DCCHER.Example:8080", "HTTP://xn--bcher-kva.example:8080"},  // the host's case is IDNA's
      {"http://example.com/caf\u00E9?q=th\u00E9#s\u00E9e", "http://example.com/caf%C3%A9?q=th%C3%A9#s%C3%A9e"},
      {"https://j\u00FCrgen:p\u00E4ss@\u4F8B\u3048.jp/", "https://j%C3%BCrgen:p%C3%A4ss@xn--r8jz45g.jp/"},
      {"//b\u00FCcher.example", "//xn--bcher-kva.example"},
      {"mailto:j\u00FCrgen@example.com", "mailto:j%C3%BCrgen@example.com"},  // no authority: all encoded
      {"b\u00FCcher/x", "b%C3%BCcher/x"},
      {"http://[::1]/\u00E9", "http://[::1]/%C3%A9"},
      // ASCII texts are what the strict parse makes of them.
      {"http://Example.COM/a%20b", "http://Example.COM/a%20b"},
      {"http://example.com/a b", std::nullopt},
      // Hosts that are no IDNA name, and what stays malformed.
      {"http://-b\u00FCcher.example/", std::nullopt},
      {"http://b\u00FCcher_x.example/", std::nullopt},
      {"http://b\u00FCcher..example/", std::nullopt},
      {"http://\u2603\u202E.example/", std::nullopt},
      {"http://b\u00FCcher.example/a b", std::nullopt},
      {"http://example.com/\xFF", std::nullopt},  // not UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = URL::fromInternationalString(c.text);
    EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, c.url);
  }
}

TEST(URLTest, AFileURLGivesBackItsPathAndOtherURLsNone) {
  for (const std::string_view path : {"/a b/c.aiff", "/tmp/x%y/\u00E9t\u00E9.caf", "/"}) {
    SCOPED_TRACE(path);
    const auto url = URL::fileURLWithPath(path);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->filePath(), std::filesystem::path(path));
  }
  EXPECT_EQ(URL::fromString("FILE:///x/y")->filePath(), std::filesystem::path("/x/y"));
  for (const std::string_view text : {"http://example.com/a", "/relative/only", "mailto:a@b.c"}) {
    EXPECT_EQ(URL::fromString(text)->filePath(), std::nullopt) << text;
  }
}

}  // namespace
