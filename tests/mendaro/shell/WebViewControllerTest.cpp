/*
 * Drives WebViewController through a UI test harness against a loopback HTTP server. The browser
 * is opened as the root of a modally presented navigation controller, loads pages, and is checked
 * through its title, toolbar, navigation bar, alerts and the URLs it hands to the application. The
 * fixture sets the application delegate and installs the user-agent override, so the browser type
 * the delegate holds shapes both the agent sent and the scripts run after a load. Gate lets a test
 * stop a download thread in the middle of building its request, to show that closing does not wait
 * for it. Other tests cover history buttons, failed and cancelled loads, the type sheet, sharing,
 * the cookie set on each view build, unloading on a memory warning, and rotation.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "UiTestSupport.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/shell/BrowserTypes.h"
#include "mendaro/shell/UserAgentOverride.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/HTTPCookieStorage.h"
#include "platform/services/ShareActionSheet.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"

namespace mendaro {
namespace {

using korvix::testing::LoopbackHttpServer;
using platform::foundation::URL;
using platform::services::HTTPCookieStorage;
using platform::services::URLRequest;
using platform::ui::BarButtonItem;
using platform::ui::InterfaceOrientation;
using platform::ui::NavigationController;

// The call that must follow the bundle script in the evaluated scripts of types 2 and up.
const std::string kZoomCall = "increaseMaxZoomFactor_a14dfdd8169f70f()";

// Holds the first thread that passes until the test opens it, or until kLongest has gone
// by, so that a test that fails does not hang.
class Gate {
 public:
  static constexpr auto kLongest = std::chrono::seconds(5);

  // Only the first caller is held. It sets held_, wakes waitUntilHeld(), then blocks until open()
  // or until kLongest runs out. Later callers return at once because held_ is already true. A
  // timeout sets gaveUp_, so the test can tell that the opening came too late.
  void pass() {
    std::unique_lock lock(mutex_);
    if (held_) return;
    held_ = true;
    changed_.notify_all();
    if (!changed_.wait_for(lock, kLongest, [this] { return opened_; })) gaveUp_ = true;
  }
  // True once some thread is held; false if none arrives within kLongest.
  bool waitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLongest, [this] { return held_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    opened_ = true;
    changed_.notify_all();
  }
  // Read under the lock because the held thread writes gaveUp_ on its own schedule.
  bool gaveUp() const {
    std::lock_guard lock(mutex_);
    return gaveUp_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool opened_ = false;
  bool gaveUp_ = false;
};

// A toolbar item as a person would name it.
std::string describe(const std::shared_ptr<BarButtonItem>& item) {
  if (!item) return "(none)";
  switch (item->kind()) {
    case BarButtonItem::Kind::System:
      // System items are named by their system item, image items by their image file name, and
      // custom views by the view's kind, so the spinner reads "activityIndicator".
      return BarButtonItem::name(*item->systemItem());
    case BarButtonItem::Kind::Image:
      return item->imageName();
    case BarButtonItem::Kind::CustomView:
      return item->customView()->kind();
    case BarButtonItem::Kind::Title:
      return item->title();
  }
  // Reached only for a kind outside the four cases.
  return "?";
}

class WebViewControllerTest : public korvix::testing::UiTest {
 protected:
  // The delegate and the override come first, so the first page's request already carries the
  // chosen agent. The presenter is shown so the browser can be presented over it. "/" links to
  // "/next" for the history tests.
  void SetUp() override {
    UiTest::SetUp();
    application().setDelegate(appDelegate);
    UserAgentOverride::setupUserAgentOverwrite();
    show(presenter);
    server.route("/", LoopbackHttpServer::page("Home", "<a href=\"/next\">next</a>"));
    server.route("/next", LoopbackHttpServer::page("Next"));
  }
  // The fixture's own reference to the browser is dropped before the harness tears down the window
  // and run loop.
  void TearDown() override {
    browser.reset();
    UiTest::TearDown();
  }

  // Opens the browser as the callers do: the root of a new navigation controller,
  // presented modally and animated.
  void open(const std::string& url, bool finishTransition = true) {
    browser = std::make_shared<WebViewController>(*URL::fromString(url));
    presenter->presentModalViewController(NavigationController::initWithRootViewController(browser), true);
    // Advancing by one transition duration completes the modal animation. With finishTransition
    // false the presentation stays mid-animation, which lets a test see the controller before its
    // loading state shows.
    if (finishTransition) loop().advance(platform::ui::ViewController::kTransitionDuration);
  }
  // Lets every load on its way arrive.
  void settle() {
    // The web view is absent after a memory warning unloads the view, hence the check. Pending
    // loads finish first, so that the run loop can then deliver their callbacks.
    if (browser->webView()) browser->webView()->engine().waitForPendingLoads();
    loop().runUntilIdle();
  }
  std::vector<std::string> toolbarItems() const {
    std::vector<std::string> names;
    for (const auto& item : browser->toolbar()->items()) names.push_back(describe(item));
    return names;
  }
  // Slot 8 shows Refresh when idle and the activity indicator while a page loads.
  std::string placeX() const { return describe(browser->toolbar()->items().at(8)); }
  std::shared_ptr<NavigationController> navigation() const { return browser->navigationController(); }

  // first is the count of scripts taken before an action, so the result holds only the scripts
  // that action caused.
  std::vector<std::string> scriptsAfter(std::size_t first) const {
    const auto& all = browser->webView()->engine().evaluatedScripts();
    return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
  }

  LoopbackHttpServer server;
  std::shared_ptr<AppDelegate> appDelegate = std::make_shared<AppDelegate>();
  std::shared_ptr<NavigationController> presenter =
      NavigationController::initWithRootViewController(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<WebViewController> browser;
};

TEST_F(WebViewControllerTest, ShowsLoadingThenThePageAndHidesTheBar) {
  // Slow enough that the page cannot arrive before the loading state is looked at.
  auto slow = LoopbackHttpServer::page("Home");
  slow.delay = std::chrono::milliseconds(300);
  server.route("/slow", slow);
  // false keeps the transition running, so the first toolbar check sees the eleven items as they
  // were built, with Refresh at slot 8 and Stop last.
  open(server.url("/slow"), false);
  EXPECT_TRUE(browser->hidesBottomBarWhenPushed());
  EXPECT_EQ(toolbarItems(), (std::vector<std::string>{"Action", "FlexibleSpace", "ArrowLeft.png", "FlexibleSpace",
                                                      "ArrowRight.png", "FlexibleSpace", "Organize", "FlexibleSpace",
                                                      "Refresh", "FlexibleSpace", "Stop"}));

  // Finishing the transition brings the loading state: the "Loading..." title, the animating
  // spinner in slot 8, and a visible navigation bar.
  loop().advance(platform::ui::ViewController::kTransitionDuration);
  EXPECT_EQ(browser->title(), "Loading...");
  EXPECT_EQ(placeX(), "activityIndicator");
  const auto spinner =
      std::dynamic_pointer_cast<platform::ui::ActivityIndicatorView>(browser->loadingButton()->customView());
  ASSERT_TRUE(spinner);
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_FALSE(navigation()->isNavigationBarHidden());

  // Once the page arrives, the bar is hidden without animation and slot 8 shows Refresh again,
  // still among eleven items; a first page leaves nothing to go back or forward to.
  settle();
  EXPECT_EQ(browser->title(), "Home");
  EXPECT_EQ(placeX(), "Refresh");
  EXPECT_EQ(browser->toolbar()->items().size(), 11u);
  EXPECT_TRUE(navigation()->isNavigationBarHidden());
  EXPECT_FALSE(navigation()->navigationBarChangeAnimated());
  EXPECT_FALSE(browser->backButton()->isEnabled());
  EXPECT_FALSE(browser->forwardButton()->isEnabled());
  EXPECT_TRUE(window().alerts().empty());
}

TEST_F(WebViewControllerTest, LaysOutThePageAboveItsToolbar) {
  // Reading bounds builds the view without presenting it. The web view fills all but the 44-point
  // toolbar at the bottom: for a view 480 high, the web view is 436 high and the toolbar starts at
  // y 436.
  browser = std::make_shared<WebViewController>(*URL::fromString(server.url("/")));
  const auto bounds = browser->view()->bounds();
  const auto& webView = browser->webView();
  EXPECT_EQ(webView->frame(), (platform::ui::Rect{{0, 0}, {bounds.size.width, bounds.size.height - 44}}));
  EXPECT_EQ(browser->toolbar()->frame(), (platform::ui::Rect{{0, bounds.size.height - 44}, {bounds.size.width, 44}}));
  EXPECT_TRUE(webView->scalesPageToFit());
  EXPECT_EQ(webView->autoresizingMask(), platform::ui::kAutoresizingFlexibleWidth |
                                             platform::ui::kAutoresizingFlexibleHeight |
                                             platform::ui::kAutoresizingFlexibleBottomMargin);
  EXPECT_EQ(webView->superview(), browser->view());
  EXPECT_EQ(browser->toolbar()->superview(), browser->view());
  // Lets the load that the view started finish before teardown.
  settle();
}

TEST_F(WebViewControllerTest, BackAndForwardFollowTheHistory) {
  open(server.url("/"));
  settle();
  browser->webView()->loadRequest(URLRequest(*URL::fromString(server.url("/next"))));
  settle();
  EXPECT_EQ(browser->title(), "Next");
  EXPECT_TRUE(browser->backButton()->isEnabled());
  EXPECT_FALSE(browser->forwardButton()->isEnabled());

  EXPECT_TRUE(browser->backButton()->tap());
  settle();
  EXPECT_EQ(browser->title(), "Home");
  EXPECT_FALSE(browser->backButton()->isEnabled());
  EXPECT_TRUE(browser->forwardButton()->isEnabled());

  EXPECT_TRUE(browser->forwardButton()->tap());
  settle();
  EXPECT_EQ(browser->title(), "Next");
  EXPECT_TRUE(browser->reloadButton()->tap());
  settle();
  // Five requests reached the server: "/", "/next", back to "/", forward to "/next", and the
  // reload. So every history step and the reload fetch the page again.
  EXPECT_EQ(server.requests().size(), 5u);
}

TEST_F(WebViewControllerTest, AFailedLoadShowsPageNotFoundTheBarAndAnAlert) {
  // Nothing listens on closedPort(), so the connection fails and the load reports an error.
  open("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/");
  settle();
  EXPECT_EQ(browser->title(), "Page not found");
  EXPECT_EQ(placeX(), "Refresh");
  EXPECT_FALSE(navigation()->isNavigationBarHidden());
  // A failed load shows the bar with animation, whereas a finished load hides it without
  // animation.
  EXPECT_TRUE(navigation()->navigationBarChangeAnimated());
  ASSERT_EQ(window().alerts().size(), 1u);
  const auto alert = window().alerts().front();
  EXPECT_EQ(alert->title(), "Error");
  EXPECT_FALSE(alert->message().empty());
  EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"OK"}));
  EXPECT_TRUE(alert->tapButton("OK"));
  EXPECT_TRUE(application().openedURLs().empty());
}

TEST_F(WebViewControllerTest, ALinkTheSystemCanOpenGoesToTheSystemWithoutAnAlert) {
  // The server redirects to a scheme the web view cannot show but the application can open. The
  // URL goes to the application, the page reads "Page not found", and no alert appears.
  server.route("/store", LoopbackHttpServer::redirect(302, "itms-apps://itunes.example/app/id1"));
  open(server.url("/"));
  settle();
  browser->webView()->loadRequest(URLRequest(*URL::fromString(server.url("/store"))));
  settle();
  ASSERT_EQ(application().openedURLs().size(), 1u);
  EXPECT_EQ(application().openedURLs()[0].absoluteString(), "itms-apps://itunes.example/app/id1");
  EXPECT_TRUE(window().alerts().empty());
  EXPECT_EQ(browser->title(), "Page not found");
  EXPECT_FALSE(navigation()->isNavigationBarHidden());
}

TEST_F(WebViewControllerTest, ALinkNobodyCanOpenShowsTheAlert) {
  // A scheme nothing can open ends in the same error alert as a failed connection, and nothing is
  // handed to the application.
  open("korvix-unknown://x");
  settle();
  EXPECT_TRUE(application().openedURLs().empty());
  ASSERT_EQ(window().alerts().size(), 1u);
  EXPECT_EQ(window().alerts().front()->title(), "Error");
}

TEST_F(WebViewControllerTest, ACancelledLoadIsIgnored) {
  server.route("/slow", [] {
    auto response = LoopbackHttpServer::page("Slow");
    response.delay = std::chrono::milliseconds(2000);
    return response;
  }());
  open(server.url("/slow"));
  // One run-loop turn lets the slow load start, so the next load cancels it instead of replacing a
  // load that never began.
  loop().runOneTurn();
  // A new load cancels the slow one, which reports -999.
  browser->webView()->loadRequest(URLRequest(*URL::fromString(server.url("/next"))));
  settle();
  EXPECT_EQ(browser->title(), "Next");
  EXPECT_TRUE(window().alerts().empty());
  // The cancelled load's error brings neither an alert nor the bar; only the later load's finish
  // decides the state.
  EXPECT_TRUE(navigation()->isNavigationBarHidden());
}

TEST_F(WebViewControllerTest, ClosingWhileAPageDownloadsDoesNotWaitForTheDownload) {
  auto slow = LoopbackHttpServer::page("Slow");
  slow.delay = std::chrono::seconds(30);
  server.route("/slow", slow);
  // The download thread is held where it builds its headers, so it is surely still at
  // work when the browser closes.
  const auto gate = std::make_shared<Gate>();
  // Every header set in the process passes through this override. originalSetValue runs after the
  // gate, so the header still ends up set once the thread is let go.
  URLRequest::setHeaderSetterOverride([gate](URLRequest& request, const std::string& value, const std::string& field) {
    gate->pass();
    request.originalSetValue(value, field);
  });
  open(server.url("/slow"));
  // Fails the test if no header was set within five seconds.
  ASSERT_TRUE(gate->waitUntilHeld());

  const std::weak_ptr<WebViewController> closed = browser;
  const std::weak_ptr<platform::services::WebView> page = browser->webView();
  // After this reset only the navigation stack holds the browser; tapping close dismisses it, and
  // the run loop carries out the dismissal.
  browser.reset();
  EXPECT_TRUE(closed.lock()->closeButton()->tap());
  loop().runUntilIdle();
  EXPECT_TRUE(closed.expired());
  EXPECT_TRUE(page.expired());
  // gaveUp() would be true only if the held thread had waited the full five seconds, which means
  // something on the closing path waited for the download.
  EXPECT_FALSE(gate->gaveUp()) << "closing waited for the download";

  // The download then ends on its own, cancelled, and nothing reaches the closed browser.
  gate->open();
  // Waiting for background work lets the released download finish before the last checks.
  platform::foundation::waitForBackgroundWork();
  loop().runUntilIdle();
  EXPECT_TRUE(window().alerts().empty());
}

TEST_F(WebViewControllerTest, OnlyTheFeaturePhoneTypesGetTheZoomScript) {
  // The script must ship in the main bundle and define the function that kZoomCall calls.
  const auto path = platform::foundation::Bundle::main()->pathForResource("IncreaseZoomFactor", "js");
  ASSERT_TRUE(path);
  const auto bytes = platform::foundation::dataWithContentsOfFile(*path);
  ASSERT_TRUE(bytes);
  const std::string script(bytes->begin(), bytes->end());
  EXPECT_NE(script.find("function increaseMaxZoomFactor_a14dfdd8169f70f()"), std::string::npos);

  open(server.url("/"));
  settle();
  for (int type = 0; type < BrowserTypes::kCount; ++type) {
    // Only the index changes here, not the stored agent, so the loop checks the choice of scripts
    // alone; each reload's scripts are counted from the size taken just before it.
    appDelegate->setBrowserTypeIndex(type);
    const auto before = browser->webView()->engine().evaluatedScripts().size();
    browser->reload();
    settle();
    const auto scripts = scriptsAfter(before);
    // Types 2 and up get the bundle script and then its call after the title query; types 0 and 1
    // get the title query only.
    if (type >= 2) {
      EXPECT_EQ(scripts, (std::vector<std::string>{"document.title", script, kZoomCall})) << "type " << type;
    } else {
      EXPECT_EQ(scripts, (std::vector<std::string>{"document.title"})) << "type " << type;
    }
  }
}

TEST_F(WebViewControllerTest, TheSheetSwitchesTheTypeForTheRunAndReloads) {
  // The device model becomes the title of the sheet's first button, the name for type 0.
  platform::ui::Device::currentDevice().setModel("iPod touch");
  auto defaults = platform::foundation::UserDefaults::standard();
  // Saved settings choose type 1 before the browser opens, and the delegate loads them as a launch
  // would.
  defaults->setInteger(1, AppDelegate::kBrowserTypeIndexKey);
  defaults->setString(*BrowserTypes::userAgent(1), AppDelegate::kBrowserUserAgentKey);
  appDelegate->loadBrowserSettings(*defaults);

  open(server.url("/"));
  settle();
  ASSERT_TRUE(browser->browserTypeButton()->tap());
  ASSERT_EQ(window().actionSheets().size(), 1u);
  auto sheet = window().actionSheets().front();
  EXPECT_EQ(sheet->title(), "Select Browser Type");
  EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"iPod touch", "Android Type", "Softbank Type",
                                                             "Docomo Type", "au Type", "Cancel"}));
  EXPECT_EQ(sheet->cancelButtonIndex(), 5);
  EXPECT_EQ(sheet->destructiveButtonIndex(), 1);
  EXPECT_EQ(sheet->host(), navigation()->toolbar());

  // The type already chosen changes nothing and loads nothing.
  EXPECT_TRUE(sheet->tapButton(1));
  settle();
  // Still only the first page's request: choosing the current type does not reload.
  EXPECT_EQ(server.requests().size(), 1u);

  ASSERT_TRUE(browser->browserTypeButton()->tap());
  EXPECT_TRUE(window().actionSheets().back()->tapButton("Docomo Type"));
  settle();
  EXPECT_EQ(appDelegate->browserTypeIndex(), 3);
  EXPECT_EQ(appDelegate->browserUserAgent(), BrowserTypes::userAgent(3));
  ASSERT_EQ(server.requests().size(), 2u);
  // The reload after the switch carries type 3's agent.
  EXPECT_EQ(server.requests()[1].header("User-Agent"), BrowserTypes::userAgent(3));
  // Saved settings stay as they were, so a restart brings the saved type back.
  EXPECT_EQ(defaults->integerForKey(AppDelegate::kBrowserTypeIndexKey), 1);
  AppDelegate restarted;
  restarted.loadBrowserSettings(*defaults);
  EXPECT_EQ(restarted.browserTypeIndex(), 1);

  ASSERT_TRUE(browser->browserTypeButton()->tap());
  // Cancel, the sheet's last button, leaves the type as it is. Each tap of the type button opens a
  // new sheet, which is why actionSheets().back() is used.
  EXPECT_TRUE(window().actionSheets().back()->tapButton("Cancel"));
  ASSERT_TRUE(browser->browserTypeButton()->tap());
  EXPECT_TRUE(window().actionSheets().back()->tapButton("iPod touch"));
  settle();
  EXPECT_EQ(appDelegate->browserTypeIndex(), 0);
  // Type 0 clears the stored agent, and its reload carries the platform's agent.
  EXPECT_FALSE(appDelegate->browserUserAgent());
  ASSERT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(server.requests()[2].header("User-Agent"), std::string(URLRequest::kPlatformUserAgent));

  // Removing the keys keeps later tests from starting with type 1 saved.
  defaults->removeObjectForKey(AppDelegate::kBrowserTypeIndexKey);
  defaults->removeObjectForKey(AppDelegate::kBrowserUserAgentKey);
}

TEST_F(WebViewControllerTest, ShareOffersThePageFromTheToolbar) {
  open(server.url("/"));
  settle();
  ASSERT_TRUE(browser->actionButton()->tap());
  ASSERT_EQ(window().actionSheets().size(), 1u);
  // The action button opens a share sheet from the navigation controller's toolbar, holding the
  // current page's URL and title.
  const auto sheet = std::dynamic_pointer_cast<platform::services::ShareActionSheet>(window().actionSheets().front());
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->host(), navigation()->toolbar());
  ASSERT_TRUE(sheet->item()->url());
  EXPECT_EQ(sheet->item()->url()->absoluteString(), server.url("/"));
  EXPECT_EQ(sheet->item()->title(), "Home");
}

TEST_F(WebViewControllerTest, EachBuildOfTheViewSetsTheMicroblogCookie) {
  browser = std::make_shared<WebViewController>(*URL::fromString(server.url("/")));
  // Building the view is enough to set the cookie; no load has to finish first.
  browser->view();
  const auto host = platform::foundation::Settings::shared().string(platform::foundation::Settings::kMicroblogHost);
  ASSERT_FALSE(host.empty());
  const auto cookies = HTTPCookieStorage::sharedHTTPCookieStorage().cookies();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].name, "d");
  EXPECT_EQ(cookies[0].value, "2");
  EXPECT_EQ(cookies[0].path, "/");
  EXPECT_EQ(cookies[0].domain, "." + host);
  ASSERT_TRUE(cookies[0].expiresDate);
  // More than 1000 years after 1970, counted in seconds: 60*60*24*365*1000 = 31,536,000,000.
  EXPECT_GT(cookies[0].expiresDate->timeIntervalSince1970(), 60.0 * 60 * 24 * 365 * 1000);

  settle();
  auto& storage = HTTPCookieStorage::sharedHTTPCookieStorage();
  for (const auto& cookie : storage.cookies()) storage.deleteCookie(cookie);
  // The memory warning unloads the view, and building it again sets the cookie anew in the emptied
  // store.
  browser->didReceiveMemoryWarning();
  browser->view();
  EXPECT_EQ(HTTPCookieStorage::sharedHTTPCookieStorage().cookies().size(), 1u);
  settle();
}

TEST_F(WebViewControllerTest, UnloadingKeepsThePageLastShownAndTheToolbar) {
  browser = std::make_shared<WebViewController>(*URL::fromString(server.url("/")));
  browser->view();
  settle();
  browser->webView()->loadRequest(URLRequest(*URL::fromString(server.url("/next"))));
  settle();
  const auto toolbar = browser->toolbar();

  // The memory warning drops the web view and the close button but keeps the same toolbar object.
  // request() now names the last page shown, "/next", rather than the URL the controller was built
  // with.
  browser->didReceiveMemoryWarning();
  EXPECT_FALSE(browser->webView());
  EXPECT_FALSE(browser->closeButton());
  EXPECT_EQ(browser->toolbar(), toolbar);
  EXPECT_EQ(browser->request().url().absoluteString(), server.url("/next"));

  // Building the view again loads that page and reuses the toolbar without adding items.
  browser->view();
  settle();
  EXPECT_EQ(browser->title(), "Next");
  EXPECT_EQ(browser->toolbar(), toolbar);
  EXPECT_EQ(toolbarItems().size(), 11u);
}

TEST_F(WebViewControllerTest, UnloadingBeforeAnyRequestKeepsTheOldOne) {
  // A link the web view cannot show never becomes its request.
  browser = std::make_shared<WebViewController>(*URL::fromString("mailto:someone@example.com"));
  browser->view();
  settle();
  // The web view never took the mailto link as its request, so after unloading the controller
  // keeps the URL it was built with.
  ASSERT_FALSE(browser->webView()->request());
  browser->didReceiveMemoryWarning();
  EXPECT_EQ(browser->request().url().absoluteString(), "mailto:someone@example.com");
}

TEST_F(WebViewControllerTest, TurnsToPortraitAndBothLandscapesOnly) {
  browser = std::make_shared<WebViewController>(*URL::fromString(server.url("/")));
  EXPECT_TRUE(browser->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
  EXPECT_TRUE(browser->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
  EXPECT_TRUE(browser->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight));
  // Upside-down portrait is the one orientation refused.
  EXPECT_FALSE(browser->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown));
}

TEST_F(WebViewControllerTest, CloseDismissesTheBrowser) {
  open(server.url("/"));
  settle();
  ASSERT_TRUE(presenter->modalViewController());
  std::weak_ptr<WebViewController> weak = browser;
  // The test drops its own reference so the navigation stack is the last holder; after closing,
  // the controller must be freed.
  browser.reset();
  EXPECT_TRUE(weak.lock()->closeButton()->tap());
  loop().runUntilIdle();
  EXPECT_FALSE(presenter->modalViewController());
  EXPECT_TRUE(weak.expired()) << "nobody else keeps the browser";
  browser = nullptr;
}

}  // namespace
}  // namespace mendaro
