#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/URLRequest.h"
#include "platform/services/WebEngine.h"
#include "platform/services/WebError.h"
#include "platform/ui/View.h"

namespace platform::services {

class WebView;

// Told about each load of a web view; every operation has a default, so a delegate
// overrides only what it cares about.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool shouldStartLoadWithRequest(WebView& /*webView*/, const URLRequest& /*request*/,
                                          NavigationType /*navigationType*/) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView& /*webView*/) {}
  virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
  virtual void didFailLoadWithError(WebView& /*webView*/, const WebError& /*error*/) {}
};

// A page on screen: a view around the platform's web engine. Loads happen for real (see
// WebEngine) and are reported to the delegate on later turns of the main run
// loop. Use it from the main thread.
class WebView : public ui::View, public WebEngineDelegate {
 public:
  // Made through a shared_ptr only: the engine reports back through a weak reference.
  static std::shared_ptr<WebView> create(ui::Rect frame = {});
  ~WebView() override;

  // Not retained: the delegate usually owns the web view.
  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }

  void loadRequest(const URLRequest& request);
  void reload();
  void stopLoading();
  void goBack();
  void goForward();
  bool canGoBack() const;
  bool canGoForward() const;
  bool isLoading() const;

  // The request of the latest load begun, none before the first.
  const std::optional<URLRequest>& request() const;
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

  // The engine underneath, for what a test observes (sent requests, evaluated scripts)
  // and waits for (waitForPendingLoads).
  WebEngine& engine() { return *engine_; }
  const WebEngine& engine() const { return *engine_; }

  // WebEngineDelegate, passed on to the web view's delegate.
  bool shouldStartLoadWithRequest(WebEngine& engine, const URLRequest& request,
                                  NavigationType navigationType) override;
  void didStartLoad(WebEngine& engine) override;
  void didFinishLoad(WebEngine& engine) override;
  void didFailLoadWithError(WebEngine& engine, const WebError& error) override;

 private:
  explicit WebView(ui::Rect frame);

  std::shared_ptr<WebEngine> engine_;
  std::weak_ptr<WebViewDelegate> delegate_;
  bool scalesPageToFit_ = false;
};

}  // namespace platform::services
