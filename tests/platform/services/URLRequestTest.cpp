/*
 * Tests URLRequest's header store and the process-wide header-setter override: setValue goes
 * through the override when one is installed, while originalSetValue stores directly. Fields keep
 * their insertion order, and lookup and replacement ignore case. The fixture clears the override
 * after each test, and the last test swaps the override on one thread while another sets headers,
 * to check every stored value comes out whole.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/services/URLRequest.h"

namespace platform::services {
namespace {

// Dereferences the parsed URL without checking, so the text must parse.
URLRequest requestFor(const char* text) { return URLRequest(*foundation::URL::fromString(text)); }

// What the application installs: the chosen text replaces exactly "User-Agent".
URLRequest::HeaderSetter userAgentOverride(std::string agent) {
  // The agent is moved into the lambda, so each returned setter owns its copy; the field name is
  // compared exactly, case included.
  return [agent = std::move(agent)](URLRequest& request, const std::string& value, const std::string& field) {
    // Stores through originalSetValue so the override does not call itself again.
    request.originalSetValue(field == "User-Agent" ? agent : value, field);
  };
}

class URLRequestHeaderSetter : public ::testing::Test {
 protected:
  // The override is process-wide, so it is cleared even when a test fails before clearing it.
  void TearDown() override { URLRequest::setHeaderSetterOverride(nullptr); }
};

TEST_F(URLRequestHeaderSetter, StoresFieldsInOrderAndReadsThemWithoutRegardToCase) {
  auto request = requestFor("http://example.com/");
  request.setValue("text/html", "Accept");
  request.setValue("a=1", "Cookie");
  // The same field in another case replaces the value in place.
  request.setValue("b=2", "cookie");
  // Replacing a field keeps its first spelling and position: the entry still reads "Cookie", now
  // with "b=2".
  EXPECT_EQ(request.allHTTPHeaderFields(),
            (std::vector<URLRequest::HeaderField>{{"Accept", "text/html"}, {"Cookie", "b=2"}}));
  EXPECT_EQ(request.valueForHTTPHeaderField("COOKIE"), "b=2");
  // A field never set reads as nullopt, not as an empty string.
  EXPECT_EQ(request.valueForHTTPHeaderField("User-Agent"), std::nullopt);
  // A new request's method is GET.
  EXPECT_EQ(request.httpMethod(), "GET");
}

TEST_F(URLRequestHeaderSetter, OverrideReplacesOnlyTheExactUserAgentField) {
  URLRequest::setHeaderSetterOverride(userAgentOverride("Docomo/2.0"));
  struct Case {
    const char* field;
    const char* value;
    const char* stored;
  };
  // Only the exact "User-Agent" is replaced; other casings, a trailing space and a longer name
  // keep the value given.
  const Case cases[] = {
      {"User-Agent", "Mozilla/5.0", "Docomo/2.0"},  {"user-agent", "Mozilla/5.0", "Mozilla/5.0"},
      {"USER-AGENT", "Mozilla/5.0", "Mozilla/5.0"}, {"User-Agent ", "Mozilla/5.0", "Mozilla/5.0"},
      {"Accept", "text/html", "text/html"},         {"X-User-Agent", "Mozilla/5.0", "Mozilla/5.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    auto request = requestFor("http://example.com/");
    request.setValue(c.value, c.field);
    // Each case sets one field, so the request holds exactly one.
    ASSERT_EQ(request.allHTTPHeaderFields().size(), 1u);
    // The field name is stored as it was given, alongside the value the override chose.
    EXPECT_EQ(request.allHTTPHeaderFields()[0], (URLRequest::HeaderField{c.field, c.stored}));
  }
}

TEST_F(URLRequestHeaderSetter, RemovingTheOverrideRestoresTheOriginalAndOriginalBypassesIt) {
  URLRequest::setHeaderSetterOverride(userAgentOverride("Docomo/2.0"));
  auto request = requestFor("http://example.com/");
  // originalSetValue bypasses the installed override, so the value given is stored.
  request.originalSetValue("Mozilla/5.0", "User-Agent");
  EXPECT_EQ(request.valueForHTTPHeaderField("User-Agent"), "Mozilla/5.0");

  URLRequest::setHeaderSetterOverride(nullptr);
  // With the override removed, setValue stores the value given.
  request.setValue("Plain/1.0", "User-Agent");
  EXPECT_EQ(request.valueForHTTPHeaderField("User-Agent"), "Plain/1.0");
}

// The override is swapped on one thread while another builds requests: every header set
// must come out whole, as either the original value or the override's.
TEST_F(URLRequestHeaderSetter, SwappingTheOverrideWhileAnotherThreadSetsHeadersIsSafe) {
  // Set by the builder thread once its loop ends, which stops the main thread's swapping.
  std::atomic<bool> done{false};
  std::atomic<int> unexpected{0};
  std::atomic<int> overridden{0};
  std::thread builder([&] {
    // Each iteration builds a fresh request, so a torn value would show up as a mismatch in that
    // request alone.
    for (int i = 0; i < 5000; ++i) {
      auto request = requestFor("http://example.com/");
      request.setValue("Mozilla/5.0", "User-Agent");
      request.setValue("text/html", "Accept");
      const auto agent = request.valueForHTTPHeaderField("User-Agent");
      // An agent is either the override's or the original; anything else counts as unexpected.
      if (agent == "Docomo/2.0") {
        ++overridden;
      } else if (agent != "Mozilla/5.0") {
        ++unexpected;
      }
      // Accept is never replaced, so any other value there also counts as unexpected.
      if (request.valueForHTTPHeaderField("Accept") != "text/html") ++unexpected;
    }
    done = true;
  });
  for (int i = 0; !done; ++i) {
    // Alternates between installing the override and an empty HeaderSetter until the builder is
    // done.
    URLRequest::setHeaderSetterOverride(i % 2 == 0 ? userAgentOverride("Docomo/2.0") : URLRequest::HeaderSetter());
  }
  builder.join();
  // No header set during the swapping came out as anything but one of the two expected values.
  EXPECT_EQ(unexpected, 0);
  (void)overridden;  // how many saw the override depends on scheduling
}

}  // namespace
}  // namespace platform::services
