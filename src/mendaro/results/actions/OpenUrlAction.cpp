/*
 * Opens the action's URL once any confirmation is done. Web addresses open in a WebViewController,
 * presented modally inside its own navigation controller; every other link goes to the
 * application. Titles and alert texts are localized strings, two of them formatted with the URL's
 * absolute string, or with empty text when no URL is held. Every path first checks that a URL is
 * held.
 */
#include "mendaro/results/actions/OpenUrlAction.h"

#include "mendaro/results/text/AddressPatterns.h"
#include "mendaro/shell/WebViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace mendaro {

using platform::foundation::localizedFormat;
using platform::foundation::localizedString;

std::shared_ptr<OpenUrlAction> OpenUrlAction::actionWithURL(std::optional<platform::foundation::URL> URL) {
  return std::make_shared<OpenUrlAction>(std::move(URL));
}

std::string OpenUrlAction::title() const { return localizedFormat("OpenURLAction action title", urlText()); }

std::string OpenUrlAction::alertTitle() const { return localizedString("OpenURLAction alert title"); }

std::string OpenUrlAction::alertMessage() const { return localizedFormat("OpenURLAction alert message", urlText()); }

std::string OpenUrlAction::alertButtonTitle() const { return localizedString("OpenURLAction alert button title"); }

void OpenUrlAction::performActionWithController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                                bool shouldConfirm) {
  // Without a URL no confirmation alert is shown either, because the base is never reached.
  if (!URL_) return;
  ConfirmingAction::performActionWithController(controller, shouldConfirm);
}

void OpenUrlAction::openURL(const std::shared_ptr<platform::ui::ViewController>& controller) {
  if (!URL_) return;
  // Web pages open in our own browser; every other link leaves for its handler.
  if (!AddressPatterns::webAddress().isMatchedIn(URL_->absoluteString())) {
    platform::ui::Application::sharedApplication().openURL(*URL_);
    return;
  }
  // A web page is shown only when the controller has a navigation controller; otherwise nothing
  // happens, unlike the system path above.
  const auto navigation = controller ? controller->navigationController() : nullptr;
  if (!navigation) return;
  auto browser = std::make_shared<WebViewController>(*URL_);
  navigation->presentModalViewController(platform::ui::NavigationController::initWithRootViewController(browser), true);
}

}  // namespace mendaro
