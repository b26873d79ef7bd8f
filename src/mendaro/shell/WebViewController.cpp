/*
 * A modal in-app browser. loadView builds a web view above a toolbar and loads the held request,
 * and the web view's delegate callbacks keep the toolbar, title and back/forward buttons in step
 * with loading. While a page loads, a spinner takes the reload button's place. After a load,
 * browser types from kFirstZoomedType up get a zoom script. A failed load either hands its link to
 * the system or shows an alert. The organise button opens a sheet of browser types; choosing one
 * updates AppDelegate's user agent and reloads the page. viewDidUnload keeps the last request, so
 * a rebuilt view reopens the same page.
 */
#include "mendaro/shell/WebViewController.h"

#include <string>

#include "mendaro/AppDelegate.h"
#include "mendaro/shell/BrowserTypes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/foundation/Settings.h"
#include "platform/services/HTTPCookieStorage.h"
#include "platform/services/ShareItem.h"
#include "platform/services/SharingKit.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"

namespace mendaro {
namespace {

using platform::foundation::localizedString;
using platform::ui::BarButtonItem;
using platform::ui::InterfaceOrientation;

// The platform's "distant future": 4001-01-01 00:00 UTC.
constexpr double kDistantFuture = 64092211200.0;

std::shared_ptr<AppDelegate> appDelegate() { return AppDelegate::sharedAppDelegate(); }

// With no app delegate, BrowserTypes::kDeviceOwn is assumed, both for the zoom check and for the
// button the sheet marks.
int currentBrowserType() {
  const auto delegate = appDelegate();
  return delegate ? delegate->browserTypeIndex() : BrowserTypes::kDeviceOwn;
}

}  // namespace

// The toolbar is created here with an empty rect and survives viewDidUnload. loadView gives it its
// frame each time the view is built.
WebViewController::WebViewController(const platform::foundation::URL& url)
    : request_(url), toolbar_(std::make_shared<platform::ui::Toolbar>(platform::ui::Rect{})) {
  setHidesBottomBarWhenPushed(true);
}

// Runs on every view load, so the cookie is set again each time. An empty host setting skips it.
// The distant-future expiry makes the cookie outlive the session.
void WebViewController::setMicroblogCookie() {
  const auto host = platform::foundation::Settings::shared().string(platform::foundation::Settings::kMicroblogHost);
  if (host.empty()) return;
  platform::services::HTTPCookie cookie;
  cookie.name = "d";
  cookie.value = "2";
  cookie.path = "/";
  // With the leading dot it reaches every host of the service.
  cookie.domain = "." + host;
  cookie.expiresDate = platform::foundation::Date(kDistantFuture);
  platform::services::HTTPCookieStorage::sharedHTTPCookieStorage().setCookie(cookie);
}

void WebViewController::loadView() {
  ViewController::loadView();
  setMicroblogCookie();

  // shared_from_this requires the controller to already be owned by a shared_ptr. The button
  // actions and the delegates hold this pointer.
  const auto self = std::static_pointer_cast<WebViewController>(shared_from_this());
  const auto b = view()->bounds();

  // The web view stops kToolbarHeight short of the bottom. For example, with bounds 320×460 and a
  // toolbar height of 44, the web view is 320×416, and the toolbar (set below) sits at y 416 with
  // a height of 44.
  webView_ = platform::services::WebView::create({{b.origin.x, b.origin.y}, {b.size.width, b.size.height - kToolbarHeight}});
  webView_->setDelegate(std::static_pointer_cast<platform::services::WebViewDelegate>(self));
  webView_->setScalesPageToFit(true);
  webView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight |
                                platform::ui::kAutoresizingFlexibleBottomMargin);
  view()->addSubview(webView_);
  webView_->loadRequest(request_);

  using Item = BarButtonItem::SystemItem;
  closeButton_ = BarButtonItem::withSystemItem(Item::Stop, BarButtonItem::action(self, &WebViewController::doneAction));
  actionButton_ = BarButtonItem::withSystemItem(Item::Action,
                                                BarButtonItem::action(self, &WebViewController::showAvailableActions));
  reloadButton_ = BarButtonItem::withSystemItem(Item::Refresh, BarButtonItem::action(self, &WebViewController::reload));
  auto spinner =
      std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorView::Style::White);
  spinner->startAnimating();
  loadingButton_ = BarButtonItem::withCustomView(spinner);
  forwardButton_ = BarButtonItem::withImage("ArrowRight.png", BarButtonItem::Style::Plain,
                                            BarButtonItem::action(self, &WebViewController::goForward));
  // Back and forward start disabled. checkNavigationStatus enables them once the history allows
  // it.
  forwardButton_->setEnabled(false);
  backButton_ = BarButtonItem::withImage("ArrowLeft.png", BarButtonItem::Style::Plain,
                                         BarButtonItem::action(self, &WebViewController::goBack));
  backButton_->setEnabled(false);
  flexibleSpace_ = BarButtonItem::withSystemItem(Item::FlexibleSpace);
  // Opens the browser-type sheet (switchUserAgent).
  keiteiSwitch_ =
      BarButtonItem::withSystemItem(Item::Organize, BarButtonItem::action(self, &WebViewController::switchUserAgent));

  toolbar_->setFrame({{b.origin.x, b.origin.y + b.size.height - kToolbarHeight}, {b.size.width, kToolbarHeight}});
  view()->addSubview(toolbar_);
  // The first layout shows reload, not the spinner. webViewDidStartLoad swaps them when loading
  // begins.
  setToolbarItems(false);
}

// Only the views and items loadView rebuilds are released here; toolbar_ and request_ stay.
void WebViewController::viewDidUnload() {
  // A web view that never got as far as a request keeps the old one, so the page comes
  // back when the view is built again.
  if (webView_ && webView_->request()) request_ = *webView_->request();
  webView_.reset();
  closeButton_.reset();
  actionButton_.reset();
  reloadButton_.reset();
  loadingButton_.reset();
  forwardButton_.reset();
  backButton_.reset();
  flexibleSpace_.reset();
  keiteiSwitch_.reset();
}

// Portrait and both landscape sides are allowed; upside down is refused.
bool WebViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
  return orientation == InterfaceOrientation::Portrait || orientation == InterfaceOrientation::LandscapeLeft ||
         orientation == InterfaceOrientation::LandscapeRight;
}

// A single flexible-space item sits between each pair of buttons, spreading the six buttons
// evenly: action, back, forward, browser type, spinner or reload, close.
void WebViewController::setToolbarItems(bool loading) {
  const auto& space = flexibleSpace_;
  toolbar_->setItems({actionButton_, space, backButton_, space, forwardButton_, space, keiteiSwitch_, space,
                      loading ? loadingButton_ : reloadButton_, space, closeButton_});
}

void WebViewController::doneAction() {
  // A closed browser shows nothing more: its load is cancelled, and whatever its loads
  // still report (a late failure above all, whose alert would sit over the screen below)
  // reaches nobody.
  if (webView_) {
    webView_->setDelegate({});
    webView_->stopLoading();
  }
  dismissModalViewControllerAnimated(true);
}

// Nothing is shared until the web view has a request. The shared item carries its URL and the
// page's document.title.
void WebViewController::showAvailableActions() {
  if (!webView_ || !webView_->request()) return;
  auto item = platform::services::ShareItem::URL(webView_->request()->url(),
                                                 webView_->stringByEvaluatingJavaScriptFromString("document.title"));
  const auto navigation = navigationController();
  // The sheet is anchored to the navigation controller's toolbar, or to nothing when there is no
  // navigation controller.
  platform::services::SharingKit::showActionSheet(std::move(item), navigation ? navigation->toolbar() : nullptr);
}

void WebViewController::reload() {
  if (webView_) webView_->reload();
}

// Buttons are refreshed right after the step and again when the resulting load finishes.
void WebViewController::goBack() {
  if (!webView_ || !webView_->canGoBack()) return;
  webView_->goBack();
  checkNavigationStatus();
}

void WebViewController::goForward() {
  if (!webView_ || !webView_->canGoForward()) return;
  webView_->goForward();
  checkNavigationStatus();
}

// After viewDidUnload the buttons are gone, so each one is checked before use.
void WebViewController::checkNavigationStatus() {
  if (!webView_) return;
  if (backButton_) backButton_->setEnabled(webView_->canGoBack());
  if (forwardButton_) forwardButton_->setEnabled(webView_->canGoForward());
}

// Every navigation is allowed. A link the web view cannot show surfaces later in
// didFailLoadWithError, which offers it to the system.
bool WebViewController::shouldStartLoadWithRequest(platform::services::WebView&, const platform::services::URLRequest&,
                                                   platform::services::NavigationType) {
  return true;
}

// The spinner replaces reload until the load finishes or fails.
void WebViewController::webViewDidStartLoad(platform::services::WebView&) {
  setToolbarItems(true);
  setTitle(localizedString("Loading..."));
}

// On success the title comes from the page's document.title, and the navigation bar is hidden
// without animation. A failure shows the bar again, animated.
void WebViewController::webViewDidFinishLoad(platform::services::WebView& webView) {
  setToolbarItems(false);
  setTitle(webView.stringByEvaluatingJavaScriptFromString("document.title"));
  checkNavigationStatus();
  // The zoom script runs only for browser types at or above kFirstZoomedType.
  if (currentBrowserType() >= kFirstZoomedType) evaluateZoomScript(webView);
  if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

// The bundled script file is evaluated first, to define what kZoomFunctionCall invokes. The call
// itself is evaluated even when the file is absent or unreadable.
void WebViewController::evaluateZoomScript(platform::services::WebView& webView) {
  // Without the script the page simply keeps its own zoom limit.
  if (const auto path = platform::foundation::Bundle::main()->pathForResource(kZoomScriptName, "js")) {
    if (const auto bytes = platform::foundation::dataWithContentsOfFile(*path)) {
      webView.stringByEvaluatingJavaScriptFromString(std::string(bytes->begin(), bytes->end()));
    }
  }
  webView.stringByEvaluatingJavaScriptFromString(std::string(kZoomFunctionCall));
}

void WebViewController::didFailLoadWithError(platform::services::WebView&, const platform::services::WebError& error) {
  // Another load began; that one reports for itself.
  if (error.code == platform::services::WebError::kCancelled) return;

  setToolbarItems(false);
  checkNavigationStatus();
  setTitle(localizedString("Page not found"));
  if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);

  auto& application = platform::ui::Application::sharedApplication();
  // An interrupted frame load with a failing URL the system can open goes to the system instead of
  // an alert. Any other failure falls through to the alert.
  if (error.code == platform::services::WebError::kFrameLoadInterrupted && error.failingURL) {
    // A link the web view cannot show (a store or mail link) belongs to the system.
    if (const auto url = platform::foundation::URL::fromString(*error.failingURL);
        url && application.canOpenURL(*url)) {
      application.openURL(*url);
      return;
    }
  }
  // An alert with just an OK button, the controller as its delegate, and the web error's own
  // description.
  const auto self = std::static_pointer_cast<WebViewController>(shared_from_this());
  auto alert =
      std::make_shared<platform::ui::AlertView>(localizedString("Error"), error.localizedDescription,
                                                std::static_pointer_cast<platform::ui::AlertViewDelegate>(self),
                                                localizedString("OK"), std::vector<std::string>{});
  alert->show();
}

// The sheet lists BrowserTypes::buttonTitles. The current type is marked as the destructive
// button, so it stands out among the choices.
void WebViewController::switchUserAgent() {
  const auto self = std::static_pointer_cast<WebViewController>(shared_from_this());
  auto sheet = std::make_shared<platform::ui::ActionSheet>(
      localizedString("Select Browser Type"), std::static_pointer_cast<platform::ui::ActionSheetDelegate>(self),
      localizedString("BUTTON_CANCEL"), std::nullopt, BrowserTypes::buttonTitles());
  sheet->setDestructiveButtonIndex(currentBrowserType());
  const auto navigation = navigationController();
  sheet->showInView(navigation ? navigation->toolbar() : nullptr);
}

void WebViewController::clickedButtonAtIndex(platform::ui::ActionSheet&, int buttonIndex) {
  const auto delegate = appDelegate();
  // Cancel or any other out-of-range index, a missing delegate, and re-choosing the current type
  // all leave everything unchanged.
  if (!delegate || !BrowserTypes::isValid(buttonIndex) || buttonIndex == delegate->browserTypeIndex()) return;
  // For this run only: the saved choice is the More tab's to change.
  delegate->setBrowserTypeIndex(buttonIndex);
  // UserAgentOverride::newSetValue reads this user agent, so every User-Agent header set from now
  // on carries it.
  delegate->setBrowserUserAgent(BrowserTypes::userAgent(buttonIndex));
  // The reload fetches the page again under the new user agent.
  if (webView_) webView_->reload();
}

}  // namespace mendaro
