/*
 * Shows one bundled HTML page in a web view that loadView builds, and acts as that web view's
 * delegate. The page's file URL is looked up once, in the constructor. Each navigation request is
 * filtered: file URLs load in place, and any other URL is handed to the application on a later
 * main-loop turn while the page stays. Dismissal goes through the weakly held presenter, and load
 * results are only logged.
 */
#include "mendaro/shell/MessageViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/URLRequest.h"
#include "platform/ui/Application.h"

namespace mendaro {
namespace {

// None when the bundle has no .html resource of that name; loadView then leaves the web view
// empty.
std::optional<platform::foundation::URL> resourcePage(std::string_view name) {
  const auto path = platform::foundation::Bundle::main()->pathForResource(name, "html");
  if (!path) return std::nullopt;
  return platform::foundation::URL::fileURLWithPath(*path);
}

}  // namespace

MessageViewController::MessageViewController(std::string_view messageFilename)
    : contentURL_(resourcePage(messageFilename)) {}

void MessageViewController::loadView() {
  ViewController::loadView();
  webView_ = platform::services::WebView::create(view()->frame());
  view()->addSubview(webView_);
  // The delegate is set before the first request, so shouldStartLoadWithRequest filters that load
  // too.
  webView_->setDelegate(std::dynamic_pointer_cast<MessageViewController>(shared_from_this()));
  // Without a page there is nothing to load.
  if (contentURL_) webView_->loadRequest(platform::services::URLRequest(*contentURL_));
}

// Upright portrait only; upside down is refused as well.
bool MessageViewController::shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) {
  return orientation == platform::ui::InterfaceOrientation::Portrait;
}

// Does nothing when no presenter was set or it has since gone.
void MessageViewController::dismiss() {
  if (auto presenter = delegate()) presenter->modalViewControllerWantsToBeDismissed(*this);
}

void MessageViewController::openURL(const platform::foundation::URL& url) {
  platform::ui::Application::sharedApplication().openURL(url);
}

bool MessageViewController::shouldStartLoadWithRequest(platform::services::WebView&,
                                                       const platform::services::URLRequest& request,
                                                       platform::services::NavigationType) {
  const auto& url = request.url();
  // The scheme is compared in lower case, so "FILE" loads in place too. A URL without a scheme
  // goes to the system.
  if (url.scheme() && platform::foundation::lowercased(*url.scheme()) == "file") return true;
  // Any other link leaves for the system, on the next turn; the page stays.
  auto self = std::dynamic_pointer_cast<MessageViewController>(shared_from_this());
  // The captured shared pointer keeps the controller alive until the deferred open runs, even if
  // the screen is dismissed in between.
  platform::foundation::RunLoop::main().performOnMainThread([self, url] { self->openURL(url); });
  return false;
}

void MessageViewController::webViewDidFinishLoad(platform::services::WebView&) {
  platform::foundation::Log::write("-[MessageViewController webViewDidFinishLoad:]",
                                   "finished loading content, performing success callback");
}

void MessageViewController::didFailLoadWithError(platform::services::WebView&, const platform::services::WebError&) {
  platform::foundation::Log::write("-[MessageViewController webView:didFailLoadWithError:]",
                                   "failed to load content, performing failure callback");
}

}  // namespace mendaro
