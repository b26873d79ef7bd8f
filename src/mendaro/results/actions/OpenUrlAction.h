#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/results/actions/ConfirmingAction.h"
#include "platform/foundation/URL.h"

namespace mendaro {

// Opens a link: an http or https address in the in-app browser, anything else with the
// system. Without a URL (its text was not a well-formed link) it does nothing at all.
class OpenUrlAction : public ConfirmingAction {
 public:
  explicit OpenUrlAction(std::optional<platform::foundation::URL> URL) : URL_(std::move(URL)) {}
  static std::shared_ptr<OpenUrlAction> actionWithURL(std::optional<platform::foundation::URL> URL);

  const std::optional<platform::foundation::URL>& URL() const { return URL_; }

  std::string title() const override;
  std::string alertTitle() const override;
  std::string alertMessage() const override;
  std::string alertButtonTitle() const override;

  void performActionWithController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                   bool shouldConfirm) override;
  void openURL(const std::shared_ptr<platform::ui::ViewController>& controller);

 protected:
  void runWithController(const std::shared_ptr<platform::ui::ViewController>& controller) override {
    openURL(controller);
  }
  std::string urlText() const { return URL_ ? URL_->absoluteString() : std::string(); }

 private:
  std::optional<platform::foundation::URL> URL_;
};

}  // namespace mendaro
