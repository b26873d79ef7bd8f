#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/URLRequest.h"
#include "platform/services/WebEngine.h"
#include "platform/services/WebError.h"
#include "platform/ui/View.h"

namespace platform::ui {

class WebView;

// Told about each load of a web view; every operation has a default, so a delegate
// overrides only what it cares about.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool shouldStartLoadWithRequest(WebView& /*webView*/, const services::URLRequest& /*request*/,
                                          services::NavigationType /*navigationType*/) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView& /*webView*/) {}
  virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
  virtual void didFailLoadWithError(WebView& /*webView*/, const services::WebError& /*error*/) {}
};

// A page on screen: a view around the platform's web engine. Loads happen for real (see
// services::WebEngine) and are reported to the delegate on later turns of the main run
// loop. Use it from the main thread.
class WebView : public View, public services::WebEngineDelegate {
 public:
  // Made through a shared_ptr only: the engine reports back through a weak reference.
  static std::shared_ptr<WebView> create(Rect frame = {});
  ~WebView() override;

  // Not retained: the delegate usually owns the web view.
  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }

  void loadRequest(const services::URLRequest& request);
  void reload();
  void stopLoading();
  void goBack();
  void goForward();
  bool canGoBack() const;
  bool canGoForward() const;
  bool isLoading() const;

  // The request of the latest load begun, none before the first.
  const std::optional<services::URLRequest>& request() const;
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

  // The engine underneath, for what a test observes (sent requests, evaluated scripts)
  // and waits for (waitForPendingLoads).
  services::WebEngine& engine() { return *engine_; }
  const services::WebEngine& engine() const { return *engine_; }

  // services::WebEngineDelegate, passed on to the web view's delegate.
  bool shouldStartLoadWithRequest(services::WebEngine& engine, const services::URLRequest& request,
                                  services::NavigationType navigationType) override;
  void didStartLoad(services::WebEngine& engine) override;
  void didFinishLoad(services::WebEngine& engine) override;
  void didFailLoadWithError(services::WebEngine& engine, const services::WebError& error) override;

 private:
  explicit WebView(Rect frame);

  std::shared_ptr<services::WebEngine> engine_;
  std::weak_ptr<WebViewDelegate> delegate_;
  bool scalesPageToFit_ = false;
};

}  // namespace platform::ui
