#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "mendaro/shell/ModalViewControllerDelegate.h"
#include "platform/foundation/URL.h"
#include "platform/services/WebView.h"
#include "platform/ui/ViewController.h"

namespace mendaro {

// Shows an HTML page of the application's resources. Links to other resource files open
// in place; every other link goes to the system, and the page stays.
class MessageViewController : public platform::ui::ViewController, public platform::services::WebViewDelegate {
 public:
  // The resource of that name and type "html".
  explicit MessageViewController(std::string_view messageFilename);

  const std::optional<platform::foundation::URL>& contentURL() const { return contentURL_; }
  void setContentURL(std::optional<platform::foundation::URL> url) { contentURL_ = std::move(url); }
  const std::shared_ptr<platform::services::WebView>& webView() const { return webView_; }
  std::shared_ptr<ModalViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ModalViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void loadView() override;
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;
  void dismiss();
  void openURL(const platform::foundation::URL& url);

  bool shouldStartLoadWithRequest(platform::services::WebView& webView, const platform::services::URLRequest& request,
                                  platform::services::NavigationType navigationType) override;
  void webViewDidFinishLoad(platform::services::WebView& webView) override;
  void didFailLoadWithError(platform::services::WebView& webView, const platform::services::WebError& error) override;

 private:
  std::optional<platform::foundation::URL> contentURL_;
  std::shared_ptr<platform::services::WebView> webView_;
  std::weak_ptr<ModalViewControllerDelegate> delegate_;
};

}  // namespace mendaro
