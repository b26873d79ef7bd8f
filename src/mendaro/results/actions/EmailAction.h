/*
 * Declares the e-mail action, a confirming action that is also the mail composer's delegate.
 * Whether it runs at once or from the confirmation alert, the base calls runWithController, which
 * goes straight to popController to build and present the composer. The composer then reports back
 * through didFinishWithResult. Recipient, subject and body are fixed at construction, and each may
 * be absent.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/results/actions/ConfirmingAction.h"
#include "platform/services/MailComposeViewController.h"

namespace mendaro {

// Writes an e-mail in the platform's mail composer, filled with the recipient, subject
// and body.
class EmailAction : public ConfirmingAction, public platform::services::MailComposeViewControllerDelegate {
 public:
  // An absent value leaves the matching composer field unset; an absent recipient makes the titles
  // show an empty name.
  EmailAction(std::optional<std::string> recipient, std::optional<std::string> subject, std::optional<std::string> body)
      : recipient_(std::move(recipient)), subject_(std::move(subject)), body_(std::move(body)) {}
  static std::shared_ptr<EmailAction> actionWithRecipient(std::optional<std::string> recipient,
                                                          std::optional<std::string> subject,
                                                          std::optional<std::string> body);

  const std::optional<std::string>& recipient() const { return recipient_; }
  const std::optional<std::string>& subject() const { return subject_; }
  const std::optional<std::string>& body() const { return body_; }

  std::string title() const override;
  std::string alertTitle() const override;
  std::string alertMessage() const override;
  std::string alertButtonTitle() const override;

  // The action must be owned by a shared_ptr, since this method hands the composer a pointer to it
  // from shared_from_this.
  void popController(const std::shared_ptr<platform::ui::ViewController>& controller);
  void didFinishWithResult(platform::services::MailComposeViewController& composer,
                           platform::services::MailComposeResult result,
                           const std::optional<std::string>& error) override;

 protected:
  void runWithController(const std::shared_ptr<platform::ui::ViewController>& controller) override {
    popController(controller);
  }

 private:
  std::optional<std::string> recipient_;
  std::optional<std::string> subject_;
  std::optional<std::string> body_;
};

}  // namespace mendaro
