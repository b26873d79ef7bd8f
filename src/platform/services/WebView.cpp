/*
 * Wraps a WebEngine in a view: each navigation call passes straight to the engine, and the view
 * acts as the engine's delegate. Each engine notice is relayed to the view's own delegate, with
 * the view itself as the web view. Both delegate links are weak, so without a delegate loads still
 * start and the notices go unheard.
 */
#include "platform/services/WebView.h"

namespace platform::services {

std::shared_ptr<WebView> WebView::create(ui::Rect frame) {
  // The view must already be held by a shared_ptr before it can become the engine's weak delegate,
  // so the link is made here rather than in the constructor.
  std::shared_ptr<WebView> view(new WebView(frame));
  // The engine holds its delegate weakly, so the view may go while a load is on its way.
  view->engine_->setDelegate(std::static_pointer_cast<WebEngineDelegate>(view));
  return view;
}

WebView::WebView(ui::Rect frame) : ui::View(frame, "webView"), engine_(WebEngine::create()) {}

WebView::~WebView() = default;

void WebView::loadRequest(const URLRequest& request) { engine_->loadRequest(request); }
void WebView::reload() { engine_->reload(); }
void WebView::stopLoading() { engine_->stopLoading(); }
void WebView::goBack() { engine_->goBack(); }
void WebView::goForward() { engine_->goForward(); }
bool WebView::canGoBack() const { return engine_->canGoBack(); }
bool WebView::canGoForward() const { return engine_->canGoForward(); }
bool WebView::isLoading() const { return engine_->isLoading(); }

const std::optional<URLRequest>& WebView::request() const { return engine_->request(); }

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  return engine_->stringByEvaluatingJavaScriptFromString(script);
}

bool WebView::shouldStartLoadWithRequest(WebEngine&, const URLRequest& request,
                                         NavigationType navigationType) {
  const auto d = delegate_.lock();
  // With no delegate every load starts, as with the engine's own default.
  return !d || d->shouldStartLoadWithRequest(*this, request, navigationType);
}

void WebView::didStartLoad(WebEngine&) {
  // The delegate is looked up on every notice, so one set or cleared mid-load takes effect at the
  // next notice.
  if (const auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
}

void WebView::didFinishLoad(WebEngine&) {
  if (const auto d = delegate_.lock()) d->webViewDidFinishLoad(*this);
}

void WebView::didFailLoadWithError(WebEngine&, const WebError& error) {
  if (const auto d = delegate_.lock()) d->didFailLoadWithError(*this, error);
}

}  // namespace platform::services
