/*
 * Tests WebEngine against a local HTTP server. A RecordingDelegate writes down each navigation
 * decision and each start, finish and failure as one line of text, and the fixture's load helper
 * starts a load and then settles: it waits for pending loads and drains the main run loop, since
 * delegate calls arrive on later turns. TearDown destroys the engine, waits for background work
 * and drains the loop before clearing the header override, so work the engine left behind finishes
 * first. The tests cover titles in several character sets, recorded scripts, the user agent sent,
 * cookies, redirects, history, failures, cancelling and file URLs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FreshProcessTest.h"
#include "LoopbackHttpServer.h"
#include "TemporaryDataFolder.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/HTTPCookieStorage.h"
#include "platform/services/WebEngine.h"

namespace platform::services {
namespace {

using foundation::RunLoop;
using foundation::URL;
using korvix::testing::LoopbackHttpServer;

// Writes down what the engine tells it, one line per call.
class RecordingDelegate : public WebEngineDelegate {
 public:
  // Records the URL and the navigation type's integer value, then answers with allow.
  bool shouldStartLoadWithRequest(WebEngine&, const URLRequest& request, NavigationType type) override {
    asked.push_back(request.url().absoluteString() + " " + std::to_string(static_cast<int>(type)));
    return allow;
  }
  void didStartLoad(WebEngine&) override { events.push_back("start"); }
  void didFinishLoad(WebEngine& engine) override {
    // Reading the title runs a script, so each finish also adds "document.title" to the engine's
    // evaluated scripts.
    events.push_back("finish " + engine.stringByEvaluatingJavaScriptFromString("document.title"));
  }
  void didFailLoadWithError(WebEngine&, const WebError& error) override {
    // "-" stands in the line when the error has no failing URL.
    events.push_back("fail " + std::to_string(error.code) + " " + error.failingURL.value_or("-"));
    errors.push_back(error);
  }

  // Set to false to refuse every navigation.
  bool allow = true;
  std::vector<std::string> asked;
  std::vector<std::string> events;
  std::vector<WebError> errors;
};

URLRequest requestFor(const std::string& text) { return URLRequest(*URL::fromString(text)); }

class WebEngineTest : public korvix::testing::FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    engine->setDelegate(delegate);
  }
  // The engine goes first, then background work and queued callbacks are drained, and only then is
  // the override cleared.
  void TearDown() override {
    engine.reset();
    foundation::waitForBackgroundWork();
    RunLoop::main().runUntilIdle();
    URLRequest::setHeaderSetterOverride(nullptr);
    FreshProcessTest::TearDown();
  }

  // Loads and lets everything the load brings be delivered.
  void load(const std::string& url) {
    engine->loadRequest(requestFor(url));
    settle();
  }
  // Waits for the fetch itself, then delivers the delegate calls queued on the main loop.
  void settle() {
    engine->waitForPendingLoads();
    RunLoop::main().runUntilIdle();
  }
  // Empty until a request has been shown.
  std::string shownURL() const { return engine->request() ? engine->request()->url().absoluteString() : ""; }

  LoopbackHttpServer server;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  // Created at construction; SetUp attaches the delegate before any test loads.
  std::shared_ptr<WebEngine> engine = WebEngine::create();
};

TEST_F(WebEngineTest, APageLoadReportsStartAndFinishOnLaterTurnsWithItsTitle) {
  server.route("/fish", LoopbackHttpServer::page("Fish &amp; Chips", "menu"));
  engine->loadRequest(requestFor(server.url("/fish")));
  // The decision is asked inside loadRequest, but start and finish wait for later turns.
  EXPECT_TRUE(delegate->events.empty());
  EXPECT_TRUE(engine->isLoading());
  // A loadRequest without a type is asked with the type whose integer value is 5.
  EXPECT_EQ(delegate->asked, (std::vector<std::string>{server.url("/fish") + " 5"}));

  settle();
  // The title's &amp; entity is decoded to &.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "finish Fish & Chips"}));
  EXPECT_FALSE(engine->isLoading());
  EXPECT_EQ(shownURL(), server.url("/fish"));
  EXPECT_EQ(engine->statusCode(), 200);
  EXPECT_NE(engine->html().find("menu"), std::string::npos);
  EXPECT_FALSE(engine->canGoBack());
  EXPECT_FALSE(engine->canGoForward());

  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].requestLine, "GET /fish HTTP/1.1");
  // With no override, the platform agent is what reaches the server.
  EXPECT_EQ(server.requests()[0].header("User-Agent"), std::string(URLRequest::kPlatformUserAgent));
}

TEST_F(WebEngineTest, APageInShiftJISShowsItsTitleInUTF8) {
  LoopbackHttpServer::Response page;
  page.headers = {{"Content-Type", "text/html; charset=Shift_JIS"}};
  // The header declares Shift_JIS, so the expected title is the same text in UTF-8, with &amp;
  // decoded.
  page.body = "<html><head><title>\x93\xfa\x96\x7b &amp; QR</title></head></html>";
  server.route("/jp", page);
  load(server.url("/jp"));
  EXPECT_EQ(delegate->events.back(), "finish \u65e5\u672c & QR");
}

TEST_F(WebEngineTest, PagesShowTheirTitlesInTheCharacterSetTheyAreWrittenIn) {
  struct Case {
    const char* path;
    const char* contentType;
    std::string body;
    const char* title;
  };
  // The charset comes from nothing, from the header, from a meta tag, or is UTF-8; each title must
  // come out in UTF-8.
  const Case cases[] = {
      // Latin-1 with no charset anywhere, as old sites send it.
      {"/latin1", "text/html", "<html><head><title>Caf\xe9 cr\xe8me \x96 Men\xfc</title></head></html>",
       "Caf\u00e9 cr\u00e8me \u2013 Men\u00fc"},
      {"/declared", "text/html; charset=iso-8859-1", "<title>\x93M\xfcnchen\x94</title>", "\u201cM\u00fcnchen\u201d"},
      {"/meta", "text/html",
       "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
       "<title>Preis 5 \x80</title></head>",
       "Preis 5 \u20ac"},
      // UTF-8 whose lower-cased form is longer than the page.
      {"/tr", "text/html; charset=utf-8",
       "<html lang=\"tr\"><head><meta name=\"keywords\" content=\"\u0130stanbul, \u0130zmir\">"
       "<title>Haberler</title></head></html>",
       "Haberler"},
  };
  // Each case gets its own route and load, and only the last event is checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LoopbackHttpServer::Response page;
    page.headers = {{"Content-Type", c.contentType}};
    page.body = c.body;
    server.route(c.path, page);
    load(server.url(c.path));
    EXPECT_EQ(delegate->events.back(), std::string("finish ") + c.title);
  }
}

TEST_F(WebEngineTest, OtherScriptsAreRecordedInOrderAndAnswerNothing) {
  server.route("/", LoopbackHttpServer::page("Home"));
  load(server.url("/"));
  // Scripts other than reading the title return an empty string.
  EXPECT_EQ(engine->stringByEvaluatingJavaScriptFromString("function z(){}"), "");
  EXPECT_EQ(engine->stringByEvaluatingJavaScriptFromString("increaseMaxZoomFactor_a14dfdd8169f70f()"), "");
  EXPECT_EQ(engine->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
  // The first "document.title" is the one didFinishLoad ran.
  EXPECT_EQ(engine->evaluatedScripts(),
            (std::vector<std::string>{"document.title", "function z(){}", "increaseMaxZoomFactor_a14dfdd8169f70f()",
                                      "document.title"}));
}

TEST_F(WebEngineTest, TheHeaderSetterOverrideDecidesTheUserAgentTheServerReceives) {
  server.route("/", LoopbackHttpServer::page("Home"));
  load(server.url("/"));
  URLRequest::setHeaderSetterOverride([](URLRequest& request, const std::string& value, const std::string& field) {
    request.originalSetValue(field == "User-Agent" ? "DoCoMo/2.0 P903i" : value, field);
  });
  // Reloading builds the headers again, so the new agent applies to the same page.
  engine->reload();
  // After the reload the server has seen both requests.
  settle();

  const auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  // The first load went out before the override was installed.
  EXPECT_EQ(received[0].header("User-Agent"), std::string(URLRequest::kPlatformUserAgent));
  EXPECT_EQ(received[1].header("User-Agent"), "DoCoMo/2.0 P903i");
  const auto sent = engine->sentRequests();
  ASSERT_EQ(sent.size(), 2u);
  // sentRequests holds the headers as they were sent.
  EXPECT_EQ(sent[1].valueForHTTPHeaderField("User-Agent"), "DoCoMo/2.0 P903i");
  // What was recorded is what went out.
  EXPECT_EQ(sent[1].valueForHTTPHeaderField("Accept"), received[1].header("Accept"));
  // The reload is asked again, with its own navigation type value.
  EXPECT_EQ(delegate->asked.back(), server.url("/") + " 3");
  EXPECT_FALSE(engine->canGoBack()) << "a reload adds no history";
}

TEST_F(WebEngineTest, CookiesSetByAResponseGoWithTheNextRequestToTheHost) {
  auto login = LoopbackHttpServer::page("Welcome");
  login.headers.emplace_back("Set-Cookie", "session=abc123; Path=/");
  login.headers.emplace_back("Set-Cookie", "narrow=1; Path=/admin");
  server.route("/login", login);
  server.route("/account", LoopbackHttpServer::page("Account"));
  // Set beforehand, as the browser screen sets its own cookie.
  HTTPCookie preset{"d", "2", ".127.0.0.1", "/", foundation::Date(64092211200.0), false, false};
  HTTPCookieStorage::sharedHTTPCookieStorage().setCookie(preset);

  load(server.url("/login"));
  load(server.url("/account"));

  const auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  // The first request carries only the preset cookie, since nothing has been set by the server
  // yet.
  EXPECT_EQ(received[0].header("Cookie"), "d=2");
  // The session cookie follows the preset one; narrow=1 is left out because its path is /admin.
  EXPECT_EQ(received[1].header("Cookie"), "d=2; session=abc123");
  EXPECT_EQ(engine->sentRequests()[1].valueForHTTPHeaderField("Cookie"), "d=2; session=abc123");
  const auto stored = HTTPCookieStorage::sharedHTTPCookieStorage().cookies();
  // The store holds three cookies: the preset one, session and narrow.
  ASSERT_EQ(stored.size(), 3u);
  // The session cookie takes the host as its domain and, with no expiry given, lasts only the
  // session.
  EXPECT_EQ(stored[1].domain, "127.0.0.1");
  EXPECT_TRUE(stored[1].isSessionOnly());
}

TEST_F(WebEngineTest, RedirectsAreFollowedWithCookiesAndHeadersOnEveryHop) {
  auto moved = LoopbackHttpServer::redirect(302, "/new?from=old");
  // A cookie set on the redirect response itself goes with the next hop.
  moved.headers.emplace_back("Set-Cookie", "hop=1");
  server.route("/old", moved);
  server.route("/new?from=old", LoopbackHttpServer::page("New Place"));
  URLRequest::setHeaderSetterOverride([](URLRequest& request, const std::string& value, const std::string& field) {
    request.originalSetValue(field == "User-Agent" ? "Android" : value, field);
  });

  load(server.url("/old"));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "finish New Place"}));
  // The URL shown is the final one, not the one loaded.
  EXPECT_EQ(shownURL(), server.url("/new?from=old"));

  const auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].requestLine, "GET /new?from=old HTTP/1.1");
  EXPECT_EQ(received[1].header("Cookie"), "hop=1");
  // The override applies to each hop's request.
  EXPECT_EQ(received[0].header("User-Agent"), "Android");
  EXPECT_EQ(received[1].header("User-Agent"), "Android");
  EXPECT_EQ(engine->sentRequests().size(), 2u);
}

TEST_F(WebEngineTest, ASeeOtherAfterAPostContinuesAsAGet) {
  server.route("/form", LoopbackHttpServer::redirect(303, "/done"));
  server.route("/done", LoopbackHttpServer::page("Done"));
  auto post = requestFor(server.url("/form"));
  post.setHTTPMethod("POST");
  post.setHTTPBody("q=1");
  post.setValue("application/x-www-form-urlencoded", "Content-Type");
  // Loaded as a form submission, with a body and a content type.
  engine->loadRequest(post, NavigationType::FormSubmitted);
  settle();

  const auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].requestLine, "POST /form HTTP/1.1");
  EXPECT_EQ(received[0].body, "q=1");
  // The body is sent without an Expect header.
  EXPECT_FALSE(received[0].header("Expect"));
  // After a 303 the next hop is a GET with no body.
  EXPECT_EQ(received[1].requestLine, "GET /done HTTP/1.1");
  EXPECT_EQ(received[1].body, "");
  EXPECT_EQ(delegate->events.back(), "finish Done");
}

TEST_F(WebEngineTest, RedirectFailures) {
  // A route that redirects to itself keeps redirecting until the engine gives up.
  server.route("/loop", LoopbackHttpServer::redirect(302, "/loop"));
  server.route("/store", LoopbackHttpServer::redirect(302, "itms-apps://itunes.example.com/app/id1"));
  load(server.url("/loop"));
  load(server.url("/store"));
  ASSERT_EQ(delegate->errors.size(), 2u);
  EXPECT_EQ(delegate->errors[0].code, WebError::kTooManyRedirects);
  // A redirect to a link the engine cannot show ends like a tap on that link.
  EXPECT_EQ(delegate->errors[1].code, WebError::kFrameLoadInterrupted);
  EXPECT_EQ(delegate->errors[1].failingURL, "itms-apps://itunes.example.com/app/id1");
  // The loop route is fetched kMaximumRedirects + 1 times and the other route once; a redirect to
  // a scheme the engine cannot show is never fetched.
  EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(PageLoader::kMaximumRedirects + 1 + 1));
}

TEST_F(WebEngineTest, BackAndForwardWalkTheHistoryAndANewLoadDropsWhatLayAhead) {
  // Four routes, each a page titled with its name.
  for (const char* name : {"a", "b", "c", "d"}) server.route(std::string("/") + name, LoopbackHttpServer::page(name));
  load(server.url("/a"));
  load(server.url("/b"));
  load(server.url("/c"));
  EXPECT_TRUE(engine->canGoBack());
  EXPECT_FALSE(engine->canGoForward());

  engine->goBack();
  settle();
  engine->goBack();
  settle();
  EXPECT_EQ(shownURL(), server.url("/a"));
  EXPECT_FALSE(engine->canGoBack());
  EXPECT_TRUE(engine->canGoForward());
  // Going back is asked with the type whose integer value is 2.
  EXPECT_EQ(delegate->asked.back(), server.url("/a") + " 2");

  engine->goForward();
  settle();
  EXPECT_EQ(shownURL(), server.url("/b"));
  EXPECT_EQ(engine->stringByEvaluatingJavaScriptFromString("document.title"), "b");
  EXPECT_TRUE(engine->canGoForward());

  load(server.url("/d"));
  // Loading a new page drops the forward history.
  EXPECT_FALSE(engine->canGoForward());
  engine->goBack();
  settle();
  // The server count next is 8: a, b, c, back to b, back to a, forward to b, d, then back to b, so
  // each history step fetches again.
  EXPECT_EQ(shownURL(), server.url("/b"));
  // Going back fetches the page again, with headers built anew.
  EXPECT_EQ(server.requests().size(), 8u);
}

TEST_F(WebEngineTest, ANotFoundPageStillFinishesWithItsStatus) {
  // An unrouted path gets a 404 page titled Not Found.
  load(server.url("/missing"));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "finish Not Found"}));
  EXPECT_EQ(engine->statusCode(), 404);
  // A 404 is a finished load, not a failure.
  EXPECT_TRUE(delegate->errors.empty());
}

TEST_F(WebEngineTest, NetworkFailuresReportACodeADescriptionAndTheURL) {
  server.route("/", LoopbackHttpServer::page("Home"));
  auto slow = LoopbackHttpServer::page("Slow");
  // The delay outlasts the 0.3 second timeout set below.
  slow.delay = std::chrono::milliseconds(3000);
  server.route("/slow", slow);
  load(server.url("/"));

  // A port where nothing listens, so the connection is refused.
  const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/";
  load(refused);
  auto timed = requestFor(server.url("/slow"));
  timed.setTimeoutInterval(0.3);
  engine->loadRequest(timed);
  settle();
  // TLS spoken to a plain HTTP server.
  const std::string secure = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
  // Speaking TLS to the plain server fails the secure connection.
  load(secure);

  ASSERT_EQ(delegate->errors.size(), 3u);
  EXPECT_EQ(delegate->errors[0],
            (WebError{WebError::kCannotConnectToHost, "Could not connect to the server.", refused}));
  EXPECT_EQ(delegate->errors[1].code, WebError::kTimedOut);
  EXPECT_EQ(delegate->errors[1].failingURL, server.url("/slow"));
  EXPECT_EQ(delegate->errors[2].code, WebError::kSecureConnectionFailed);
  EXPECT_FALSE(delegate->errors[2].localizedDescription.empty());
  // The page shown before stays shown.
  EXPECT_EQ(engine->stringByEvaluatingJavaScriptFromString("document.title"), "Home");
  // Failed loads add no history.
  EXPECT_FALSE(engine->canGoBack());
  EXPECT_FALSE(engine->isLoading());
}

TEST_F(WebEngineTest, LinksOfOtherSchemesFailWithFrameLoadInterruptedAndLoadNothing) {
  server.route("/", LoopbackHttpServer::page("Home"));
  load(server.url("/"));
  const std::vector<std::string> links = {"mailto:someone@example.com?subject=Hi", "tel:0123456789",
                                          "itms-apps://itunes.example.com/app/id1", "korvix-custom:anything"};
  for (const auto& link : links) {
    delegate->events.clear();
    engine->loadRequest(requestFor(link), NavigationType::LinkClicked);
    // The failure is not delivered within the loadRequest call.
    EXPECT_TRUE(delegate->events.empty()) << "reported inside the call";
    EXPECT_FALSE(engine->isLoading());
    settle();
    // Each link ends in a single failure event with code 102 and the link as failing URL.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"fail 102 " + link}));
    EXPECT_EQ(delegate->errors.back().localizedDescription, "Frame load interrupted");
  }
  // LinkClicked is asked with the integer value 0.
  EXPECT_EQ(delegate->asked.back(), "korvix-custom:anything 0");
  // None of the links reached the server; only the first page did.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(shownURL(), server.url("/"));
}

TEST_F(WebEngineTest, ARefusedRequestIsNeitherLoadedNorReported) {
  delegate->allow = false;
  // The delegate refuses the request.
  engine->loadRequest(requestFor(server.url("/")));
  EXPECT_FALSE(engine->isLoading());
  settle();
  EXPECT_TRUE(delegate->events.empty());
  EXPECT_TRUE(server.requests().empty());
  // A refused request leaves no request shown.
  EXPECT_FALSE(engine->request());
}

TEST_F(WebEngineTest, ANewLoadOrStopCancelsTheOneInProgress) {
  auto slow = LoopbackHttpServer::page("Slow");
  slow.delay = std::chrono::milliseconds(5000);
  server.route("/slow", slow);
  server.route("/fast", LoopbackHttpServer::page("Fast"));

  const auto started = std::chrono::steady_clock::now();
  engine->loadRequest(requestFor(server.url("/slow")));
  // The second load cancels the first: the slow page fails with -999 before the fast one starts.
  engine->loadRequest(requestFor(server.url("/fast")));
  settle();
  EXPECT_EQ(delegate->events,
            (std::vector<std::string>{"start", "fail -999 " + server.url("/slow"), "start", "finish Fast"}));

  delegate->events.clear();
  engine->loadRequest(requestFor(server.url("/slow")));
  // stopLoading ends the load at once, so isLoading is false before settling.
  engine->stopLoading();
  EXPECT_FALSE(engine->isLoading());
  settle();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start", "fail -999 " + server.url("/slow")}));
  // The fast page stays shown after the cancelled load.
  EXPECT_EQ(engine->stringByEvaluatingJavaScriptFromString("document.title"), "Fast");
  // Cancelling cut both slow fetches short instead of waiting for their answers.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

TEST_F(WebEngineTest, DestroyingTheEngineEndsItsFetchAndDropsTheOutcome) {
  auto slow = LoopbackHttpServer::page("Slow");
  slow.delay = std::chrono::milliseconds(5000);
  server.route("/slow", slow);
  engine->loadRequest(requestFor(server.url("/slow")));
  // The start arrives, but the fetch is still waiting on the server's delay.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start"}));

  // Expires only if the engine has no other owner once the test lets go.
  const std::weak_ptr<WebEngine> watch = engine;
  const auto started = std::chrono::steady_clock::now();
  engine.reset();
  EXPECT_TRUE(watch.expired());
  // Destroying the engine does not wait out the five-second delay.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  RunLoop::main().runUntilIdle();
  // No finish or failure is delivered after the engine is gone.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start"}));
}

TEST_F(WebEngineTest, LocalFilesLoadWithoutTheNetwork) {
  korvix::testing::TemporaryDataFolder folder;
  const auto page = folder.path() / "Message.html";
  // The test writes a page into a temporary folder and loads it by file URL.
  std::ofstream(page) << "<html><head><title>About</title></head></html>";
  load("file://" + page.string());
  load("file://" + (folder.path() / "absent.html").string());
  // The existing file starts and finishes, and the absent one starts and fails: four events.
  ASSERT_EQ(delegate->events.size(), 4u);
  EXPECT_EQ(delegate->events[1], "finish About");
  EXPECT_EQ(delegate->errors.at(0).code, WebError::kFileDoesNotExist);
}

}  // namespace
}  // namespace platform::services
