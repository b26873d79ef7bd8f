/*
 * Tests a WebView against a loopback HTTP server, in a fresh process per test, with a delegate
 * that records each callback as a string. A load asks the delegate at once; its start, finish or
 * fail arrive only on later run loop turns. settle() waits for the engine's pending loads and then
 * drains the main loop, so after it the events list holds the whole sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FreshProcessTest.h"
#include "LoopbackHttpServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/WebView.h"

namespace platform::services {
namespace {

using foundation::RunLoop;
using foundation::URL;
using korvix::testing::LoopbackHttpServer;
using platform::services::URLRequest;
using services::WebError;

// Records callbacks in arrival order so tests compare whole sequences; allow decides the answer to
// every should-start question.
class RecordingWebViewDelegate : public WebViewDelegate {
 public:
  bool shouldStartLoadWithRequest(WebView&, const URLRequest& request, services::NavigationType) override {
    events.push_back("should " + request.url().absoluteString());
    return allow;
  }
  void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(WebView& webView) override {
    // The title comes from evaluating script in the loaded page, so "finish Page A" shows that the
    // page served by the route is the one displayed.
    events.push_back("finish " + webView.stringByEvaluatingJavaScriptFromString("document.title"));
  }
  void didFailLoadWithError(WebView&, const WebError& error) override {
    // Records the error code and failing URL; "-" stands in when the error carries no URL.
    events.push_back("fail " + std::to_string(error.code) + " " + error.failingURL.value_or("-"));
  }

  bool allow = true;
  std::vector<std::string> events;
};

// The result of fromString is dereferenced unchecked, so text must parse as a URL.
URLRequest requestFor(const std::string& text) { return URLRequest(*URL::fromString(text)); }

class WebViewTest : public korvix::testing::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    // The delegate is installed before any test body runs, so even the first should-start question
    // is recorded.
    webView->setDelegate(delegate);
  }
  void TearDown() override {
    // The view is released before the base class tears down the process state.
    webView.reset();
    FreshProcessTest::TearDown();
  }

  // Order matters: waiting first lets loads queue their callbacks, and only then does draining the
  // loop deliver them.
  void settle() {
    webView->engine().waitForPendingLoads();
    RunLoop::main().runUntilIdle();
  }
  void load(const std::string& url) {
    webView->loadRequest(requestFor(url));
    settle();
  }

  LoopbackHttpServer server;
  std::shared_ptr<RecordingWebViewDelegate> delegate = std::make_shared<RecordingWebViewDelegate>();
  std::shared_ptr<WebView> webView = WebView::create({{0, 0}, {320, 372}});
};

TEST_F(WebViewTest, ReportsAPageLoadToItsDelegateOnLaterTurns) {
  server.route("/a", LoopbackHttpServer::page("Page A"));
  webView->loadRequest(requestFor(server.url("/a")));
  // Only the question comes at once; what the load brings comes later.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"should " + server.url("/a")}));
  // The load counts as in progress before any turn of the loop.
  EXPECT_TRUE(webView->isLoading());
  settle();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"should " + server.url("/a"), "start", "finish Page A"}));
  ASSERT_TRUE(webView->request());
  EXPECT_EQ(webView->request()->url().absoluteString(), server.url("/a"));
  EXPECT_EQ(webView->kind(), "webView");
}

TEST_F(WebViewTest, ARequestTheDelegateRefusesIsNeverSent) {
  delegate->allow = false;
  load(server.url("/a"));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(webView->request());
  EXPECT_EQ(delegate->events.size(), 1u);
}

// Five requests reach the server: /a, /b, back to /a, forward to /b and the reload of /b, so each
// history move fetches again.
TEST_F(WebViewTest, GoesBackAndForwardThroughItsHistory) {
  server.route("/a", LoopbackHttpServer::page("A"));
  server.route("/b", LoopbackHttpServer::page("B"));
  EXPECT_FALSE(webView->canGoBack());
  load(server.url("/a"));
  load(server.url("/b"));
  EXPECT_TRUE(webView->canGoBack());
  EXPECT_FALSE(webView->canGoForward());

  webView->goBack();
  settle();
  EXPECT_EQ(delegate->events.back(), "finish A");
  EXPECT_FALSE(webView->canGoBack());
  EXPECT_TRUE(webView->canGoForward());

  webView->goForward();
  settle();
  EXPECT_EQ(delegate->events.back(), "finish B");

  webView->reload();
  settle();
  EXPECT_EQ(delegate->events.back(), "finish B");
  EXPECT_EQ(server.requests().size(), 5u);
}

// The test expects error 102 with the URL as given.
TEST_F(WebViewTest, ALinkItCannotShowFailsWith102AndItsURL) {
  load("itms-apps://itunes.example/app/id1");
  EXPECT_EQ(delegate->events.back(), "fail 102 itms-apps://itunes.example/app/id1");
}

TEST_F(WebViewTest, AWebViewGoneMidLoadTellsNobody) {
  // The lambda is invoked at once to build a page whose response is delayed by 50 ms.
  server.route("/slow", [] {
    auto response = LoopbackHttpServer::page("Slow");
    response.delay = std::chrono::milliseconds(50);
    return response;
  }());
  webView->loadRequest(requestFor(server.url("/slow")));
  webView.reset();
  // Only the loop is drained, not the engine, and the view is already gone, so nothing after the
  // question may reach the delegate.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate->events.size(), 1u) << "only the question before the load";
}

}  // namespace
}  // namespace platform::services
