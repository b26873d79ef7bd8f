#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/results/actions/ConfirmingAction.h"
#include "platform/foundation/URL.h"
#include "platform/services/MessageComposeViewController.h"

namespace mendaro {

// Writes a text message in the platform's message composer.
class SMSAction : public ConfirmingAction, public platform::services::MessageComposeViewControllerDelegate {
 public:
  SMSAction(std::string number, std::optional<std::string> body) : number_(std::move(number)), body_(std::move(body)) {}
  static std::shared_ptr<SMSAction> actionWithNumber(std::string number,
                                                     std::optional<std::string> body = std::nullopt);
  // "sms:" with the number without its separators, and "?body=" with the body escaped when
  // there is one; none when the number holds a character that cannot be dialled.
  static std::optional<platform::foundation::URL> urlForNumber(std::string_view number,
                                                               const std::optional<std::string>& body);

  const std::string& number() const { return number_; }
  const std::optional<std::string>& body() const { return body_; }

  std::string title() const override;
  std::string alertTitle() const override;
  std::string alertMessage() const override;
  std::string alertButtonTitle() const override;

  void popController(const std::shared_ptr<platform::ui::ViewController>& controller);
  void didFinishWithResult(platform::services::MessageComposeViewController& composer,
                           platform::services::MessageComposeResult result) override;

 protected:
  void runWithController(const std::shared_ptr<platform::ui::ViewController>& controller) override {
    popController(controller);
  }

 private:
  std::string number_;
  std::optional<std::string> body_;
};

}  // namespace mendaro
