#pragma once

#include <memory>
#include <string_view>

#include "platform/foundation/URL.h"
#include "platform/services/URLRequest.h"
#include "platform/services/WebView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
class BarButtonItem;
class Toolbar;
}  // namespace platform::ui

namespace mendaro {

// The program's own browser: one web view with a toolbar of share, back, forward,
// browser type, reload (a spinner while loading) and close. Callers put it as root into
// a new navigation controller and present that modally.
class WebViewController : public platform::ui::ViewController,
                          public platform::services::WebViewDelegate,
                          public platform::ui::ActionSheetDelegate,
                          public platform::ui::AlertViewDelegate {
 public:
  static constexpr double kToolbarHeight = 44;
  static constexpr std::string_view kZoomScriptName = "IncreaseZoomFactor";
  static constexpr std::string_view kZoomFunctionCall = "increaseMaxZoomFactor_a14dfdd8169f70f()";
  // From this type up, pages get the zoom script (the feature-phone types).
  static constexpr int kFirstZoomedType = 2;

  explicit WebViewController(const platform::foundation::URL& url);

  // None until the view is built, and again after it is unloaded.
  const std::shared_ptr<platform::services::WebView>& webView() const { return webView_; }
  // Made with the controller; it outlives the unloading of the view.
  const std::shared_ptr<platform::ui::Toolbar>& toolbar() const { return toolbar_; }
  // What the next building of the view loads.
  const platform::services::URLRequest& request() const { return request_; }

  const std::shared_ptr<platform::ui::BarButtonItem>& closeButton() const { return closeButton_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& actionButton() const { return actionButton_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& reloadButton() const { return reloadButton_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& loadingButton() const { return loadingButton_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& forwardButton() const { return forwardButton_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& browserTypeButton() const { return keiteiSwitch_; }

  void loadView() override;
  void viewDidUnload() override;
  // Portrait and both landscapes; never upside down.
  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;

  // Toolbar actions.
  // Closes the browser; its loads are cancelled and their outcomes dropped.
  void doneAction();
  // Offers the page (its address and title) to the sharing kit's sheet.
  void showAvailableActions();
  void reload();
  void goBack();
  void goForward();
  void switchUserAgent();
  void checkNavigationStatus();

  // platform::services::WebViewDelegate
  bool shouldStartLoadWithRequest(platform::services::WebView& webView, const platform::services::URLRequest& request,
                                  platform::services::NavigationType navigationType) override;
  void webViewDidStartLoad(platform::services::WebView& webView) override;
  void webViewDidFinishLoad(platform::services::WebView& webView) override;
  void didFailLoadWithError(platform::services::WebView& webView, const platform::services::WebError& error) override;

  // The browser-type sheet's choice.
  void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
  // The error alert's button does nothing more than close it.
  void clickedButtonAtIndex(platform::ui::AlertView& /*alert*/, int /*buttonIndex*/) override {}

 private:
  // The toolbar's eleven items, with the spinner or the reload button in the fifth gap.
  void setToolbarItems(bool loading);
  void evaluateZoomScript(platform::services::WebView& webView);
  static void setMicroblogCookie();

  platform::services::URLRequest request_;
  std::shared_ptr<platform::ui::Toolbar> toolbar_;
  std::shared_ptr<platform::services::WebView> webView_;
  std::shared_ptr<platform::ui::BarButtonItem> closeButton_;
  std::shared_ptr<platform::ui::BarButtonItem> actionButton_;
  std::shared_ptr<platform::ui::BarButtonItem> reloadButton_;
  std::shared_ptr<platform::ui::BarButtonItem> loadingButton_;
  std::shared_ptr<platform::ui::BarButtonItem> forwardButton_;
  std::shared_ptr<platform::ui::BarButtonItem> backButton_;
  std::shared_ptr<platform::ui::BarButtonItem> flexibleSpace_;
  std::shared_ptr<platform::ui::BarButtonItem> keiteiSwitch_;
};

}  // namespace mendaro
