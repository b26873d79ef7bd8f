#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/MailMessage.h"
#include "platform/ui/ViewController.h"

namespace platform::services {

class MailComposeViewController;

class MailComposeViewControllerDelegate {
 public:
  virtual ~MailComposeViewControllerDelegate() = default;
  // The composer stays on screen: whoever presented it dismisses it from here.
  virtual void didFinishWithResult(MailComposeViewController& /*controller*/, MailComposeResult /*result*/,
                                   const std::optional<std::string>& /*error*/) {}
};

// The system's mail form, filled in by the application and finished by the person (the
// front end or a test drives `finish`, or taps the bar's Cancel and Send buttons). A mail
// sent is written as a message file into the account's outbox folder (MailOutbox); a mail
// sent or saved is also kept in the process-wide list `outbox()`.
class MailComposeViewController : public ui::ViewController {
 public:
  static bool canSendMail();
  // None while the device cannot send mail, as the platform's initialiser gives.
  static std::shared_ptr<MailComposeViewController> create();

  // Recipients not set are none, which differs from an empty list.
  const std::optional<std::vector<std::string>>& toRecipients() const { return message_.toRecipients; }
  void setToRecipients(std::vector<std::string> recipients) { message_.toRecipients = std::move(recipients); }
  const std::optional<std::vector<std::string>>& ccRecipients() const { return message_.ccRecipients; }
  void setCcRecipients(std::vector<std::string> recipients) { message_.ccRecipients = std::move(recipients); }
  const std::optional<std::vector<std::string>>& bccRecipients() const { return message_.bccRecipients; }
  void setBccRecipients(std::vector<std::string> recipients) { message_.bccRecipients = std::move(recipients); }

  const std::string& subject() const { return message_.subject; }
  void setSubject(std::string subject) { message_.subject = std::move(subject); }
  const std::string& messageBody() const { return message_.body; }
  bool isBodyHTML() const { return message_.isHTML; }
  void setMessageBody(std::string body, bool isHTML);

  // In the order added.
  const std::vector<MailAttachment>& attachments() const { return message_.attachments; }
  void addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName);

  std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
  void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The person is done with the form. A sent or saved mail goes to the outbox, then the
  // delegate hears of it. A sent mail that cannot be written finishes as failed instead,
  // with an error, and the log says why. Only the first finish counts; a later one
  // answers false.
  bool finish(MailComposeResult result, std::optional<std::string> error = {});
  const std::optional<MailComposeResult>& result() const { return result_; }

  // Every mail sent or saved since the last reset, oldest first.
  static std::vector<MailMessage> outbox();
  static void resetOutboxForTesting();

 protected:
  MailComposeViewController();

 private:
  MailMessage message_;
  std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
  std::optional<MailComposeResult> result_;
};

}  // namespace platform::services
