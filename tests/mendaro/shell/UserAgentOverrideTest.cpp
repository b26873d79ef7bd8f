/*
 * Checks the user-agent override that UserAgentOverride::setupUserAgentOverwrite installs. Once it
 * is installed, setting a request's "User-Agent" field stores the agent of the browser type that
 * the application delegate holds. Type 0, or having no delegate, leaves the caller's value. The
 * fixture makes the delegate the application's and then installs the override in each fresh
 * process. choose() mirrors picking a type by storing both the index and that type's agent. The
 * tests cover the bytes sent through a loopback server, the exact spelling of the field, the
 * sharing kit's requests, repeated installs, and builder threads racing the main thread's changes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FreshProcessTest.h"
#include "LoopbackHttpServer.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/shell/BrowserTypes.h"
#include "mendaro/shell/UserAgentOverride.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/SharingKit.h"
#include "platform/services/URLRequest.h"
#include "platform/services/WebView.h"
#include "platform/ui/Application.h"

namespace mendaro {
namespace {

using korvix::testing::LoopbackHttpServer;
using platform::foundation::RunLoop;
using platform::foundation::URL;
using platform::services::URLRequest;
using platform::ui::Application;

// A std::string copy of the platform's own agent, so it can sit in the expected list as type 0's
// entry and compare directly with header values.
const std::string kPlatformAgent(URLRequest::kPlatformUserAgent);

class UserAgentOverrideTest : public korvix::testing::FreshProcessTest {
 protected:
  // The delegate is set before the override is installed, so even the first request built in a
  // test finds the chosen type through the application.
  void SetUp() override {
    FreshProcessTest::SetUp();
    Application::sharedApplication().setDelegate(appDelegate);
    UserAgentOverride::setupUserAgentOverwrite();
  }

  // Stores both halves of a choice on the shared delegate, the index and
  // BrowserTypes::userAgent(type), as picking a type does; the first test shows that type 0 sends
  // the platform's agent.
  void choose(int type) {
    appDelegate->setBrowserTypeIndex(type);
    appDelegate->setBrowserUserAgent(BrowserTypes::userAgent(type));
  }

  std::shared_ptr<AppDelegate> appDelegate = std::make_shared<AppDelegate>();
};

// A request to a fixed address that is never sent; the tests only read back the header fields that
// setValue left in it.
URLRequest request() { return URLRequest(*URL::fromString("http://example.com/")); }

TEST_F(UserAgentOverrideTest, TheBrowserSendsEachTypesUserAgentOverHTTP) {
  LoopbackHttpServer server;
  server.route("/", LoopbackHttpServer::page("Home"));
  // Indexed by type: entry 0 is the platform agent, and entries 1 to 4 are the agents sent for
  // types 1 to 4.
  const std::vector<std::string> expected{
      kPlatformAgent,
      "Mozilla/5.0 (Linux; U; Android 2.2.1; en-us; Nexus One Build/FRG83) AppleWebKit/533.1 (KHTML, like Gecko) "
      "Version/4.0 Mobile Safari/533.1",
      "SoftBank/2.0/004SH/SHJ001[/Serial] Browser/NetFront/3.5 Profile/MIDP-2.0 Configuration/CLDC-1.1",
      "DoCoMo/2.0 N01C(c500;TB;W24H16) (Communicating from the browser, acquiring ADF(screen with tab display))",
      "KDDI-SH3F UP.Browser/6.2.0.7.3.129 (GUI) MMP/2.0",
  };
  // The texts are sent exactly as the sites expect them.
  EXPECT_EQ(expected[1].size(), 137u);
  EXPECT_EQ(expected[2].size(), 95u);
  EXPECT_EQ(expected[3].size(), 104u);
  EXPECT_EQ(expected[4].size(), 48u);

  const auto webView = platform::services::WebView::create();
  // One load per type in index order, each waited for and run to idle before the next, so the
  // server's Nth request belongs to type N.
  for (int type = 0; type < BrowserTypes::kCount; ++type) {
    choose(type);
    webView->loadRequest(URLRequest(*URL::fromString(server.url("/"))));
    webView->engine().waitForPendingLoads();
    RunLoop::main().runUntilIdle();
  }
  const auto received = server.requests();
  // Exactly kCount requests must arrive, one per type, in order; an extra or a missing load shifts
  // every later comparison.
  ASSERT_EQ(received.size(), expected.size());
  for (std::size_t type = 0; type < expected.size(); ++type) {
    EXPECT_EQ(received[type].header("User-Agent"), expected[type]) << "type " << type;
    // Only the agent changes.
    EXPECT_EQ(received[type].header("Accept"), received[0].header("Accept"));
  }
}

// Only the exact spelling "User-Agent" is replaced: with type 3 chosen, a field set as
// "user-agent" still reaches the server with the caller's value.
TEST_F(UserAgentOverrideTest, AFieldNamedInAnotherCaseKeepsItsValueOnTheWire) {
  LoopbackHttpServer server;
  server.route("/", LoopbackHttpServer::page("Home"));
  choose(3);
  URLRequest own(*URL::fromString(server.url("/")));
  own.setValue("Custom/1.0", "user-agent");
  const auto webView = platform::services::WebView::create();
  webView->loadRequest(own);
  webView->engine().waitForPendingLoads();
  RunLoop::main().runUntilIdle();
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].header("User-Agent"), "Custom/1.0");
}

TEST_F(UserAgentOverrideTest, ReplacesOnlyTheUserAgentAndOnlyWhileATypeIsChosen) {
  auto plain = request();
  plain.setValue("Mine/1", "User-Agent");
  EXPECT_EQ(plain.valueForHTTPHeaderField("User-Agent"), "Mine/1") << "type 0 keeps the caller's agent";

  // With type 4 chosen, setting "User-Agent" stores type 4's agent instead of the caller's; the
  // sets below show which spellings go through that replacement.
  choose(4);
  auto chosen = request();
  chosen.setValue("Mine/1", "User-Agent");
  chosen.setValue("text/html", "Accept");
  chosen.setValue("Mine/2", "USER-AGENT");
  // The upper-case set reaches the same field through the platform's own setter.
  EXPECT_EQ(chosen.allHTTPHeaderFields(),
            (std::vector<URLRequest::HeaderField>{{"User-Agent", "Mine/2"}, {"Accept", "text/html"}}));
  // Setting the field again with the exact spelling passes through the override once more, so type
  // 4's agent replaces "Mine/2".
  chosen.setValue("Mine/3", "User-Agent");
  EXPECT_EQ(chosen.valueForHTTPHeaderField("User-Agent"), "KDDI-SH3F UP.Browser/6.2.0.7.3.129 (GUI) MMP/2.0");

  // Without the application's delegate there is no choice to apply.
  Application::sharedApplication().setDelegate({});
  auto orphan = request();
  orphan.setValue("Mine/1", "User-Agent");
  EXPECT_EQ(orphan.valueForHTTPHeaderField("User-Agent"), "Mine/1");
}

TEST_F(UserAgentOverrideTest, TheSharingKitsRequestsCarryTheChosenAgentToo) {
  using platform::services::SharingKit;
  choose(2);
  // A request built by the sharing kit carries whatever type is chosen at the moment it is built;
  // a second request after choose(0) carries the platform's agent.
  const auto kitRequest = SharingKit::requestForService(SharingKit::kMicroblog);
  ASSERT_TRUE(kitRequest);
  EXPECT_EQ(kitRequest->valueForHTTPHeaderField("User-Agent"), BrowserTypes::userAgent(2));
  choose(0);
  EXPECT_EQ(SharingKit::requestForService(SharingKit::kMicroblog)->valueForHTTPHeaderField("User-Agent"),
            kPlatformAgent);
}

TEST_F(UserAgentOverrideTest, ASecondInstallLeavesTheOverrideOn) {
  // These two installs come on top of the one in SetUp; the override stays on, and a set still
  // ends with exactly type 1's agent.
  UserAgentOverride::setupUserAgentOverwrite();
  UserAgentOverride::setupUserAgentOverwrite();
  EXPECT_TRUE(UserAgentOverride::isInstalled());
  choose(1);
  auto chosen = request();
  chosen.setValue("Mine/1", "User-Agent");
  EXPECT_EQ(chosen.valueForHTTPHeaderField("User-Agent"), BrowserTypes::userAgent(1));

  // After resetAll() the override no longer applies, and a set keeps the caller's value.
  resetAll();
  auto after = request();
  after.setValue("Mine/1", "User-Agent");
  EXPECT_EQ(after.valueForHTTPHeaderField("User-Agent"), "Mine/1");
}

TEST_F(UserAgentOverrideTest, ThreadsBuildingRequestsSeeWholeAgentsWhileTheMainThreadSwitchesTypes) {
  // Every agent a builder thread reads must be whole: either the caller's own value, seen while
  // type 0 is chosen, or one of the agents of types 1 and up. A torn or mixed string lands in
  // unexpected.
  std::set<std::string> allowed{"Mine/1"};
  for (int type = 1; type < BrowserTypes::kCount; ++type) allowed.insert(*BrowserTypes::userAgent(type));

  std::atomic<bool> stop{false};
  std::atomic<int> built{0};
  std::vector<std::string> unexpected;
  // The vector is written only by this thread and read by the main thread only after join(), so it
  // needs no lock.
  std::thread builder([&] {
    while (!stop) {
      auto background = request();
      background.setValue("Mine/1", "User-Agent");
      const auto agent = background.valueForHTTPHeaderField("User-Agent").value_or("");
      if (!allowed.contains(agent)) unexpected.push_back(agent);
      ++built;
    }
  });
  // At least 2000 switches, continuing until the builder has made 100 requests, so the two threads
  // surely overlap; the types cycle through 0, 1, ..., kCount-1.
  for (int round = 0; round < 2000 || built < 100; ++round) choose(round % BrowserTypes::kCount);
  stop = true;
  builder.join();
  // The streamed message, and so front(), is evaluated only when the check fails, which is when
  // the vector is not empty.
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
  EXPECT_GE(built, 100);
}

TEST_F(UserAgentOverrideTest, ThreadsReadTheDelegateSafelyWhileTheMainThreadReplacesIt) {
  // Download threads find the delegate through the application while the main thread
  // sets it; each delegate here lives only until the next replaces it.
  std::set<std::string> allowed{"Mine/1"};
  for (int type = 1; type < BrowserTypes::kCount; ++type) allowed.insert(*BrowserTypes::userAgent(type));

  std::atomic<bool> stop{false};
  std::atomic<int> built{0};
  std::vector<std::thread> builders;
  // One list per builder thread, so no two threads ever push to the same vector.
  std::vector<std::vector<std::string>> unexpected(3);
  for (auto& wrong : unexpected) {
    builders.emplace_back([&] {
      while (!stop) {
        auto background = request();
        background.setValue("Mine/1", "User-Agent");
        const auto agent = background.valueForHTTPHeaderField("User-Agent").value_or("");
        if (!allowed.contains(agent)) wrong.push_back(agent);
        ++built;
      }
    });
  }
  // Each round hands the application a new delegate and drops the test's own reference when the
  // round ends. Every seventh round (0, 7, 14, ...) also clears the delegate, and while it is
  // cleared builders read "Mine/1". There are at least 5000 rounds, continuing until the three
  // builders together have made 300 requests.
  for (int round = 0; round < 5000 || built < 300; ++round) {
    auto replacement = std::make_shared<AppDelegate>();
    replacement->setBrowserTypeIndex(round % BrowserTypes::kCount);
    replacement->setBrowserUserAgent(BrowserTypes::userAgent(round % BrowserTypes::kCount));
    Application::sharedApplication().setDelegate(replacement);
    if (round % 7 == 0) Application::sharedApplication().setDelegate({});
  }
  stop = true;
  for (auto& builder : builders) builder.join();
  for (const auto& wrong : unexpected) EXPECT_TRUE(wrong.empty()) << wrong.front();
  EXPECT_GE(built, 300);
}

}  // namespace
}  // namespace mendaro
