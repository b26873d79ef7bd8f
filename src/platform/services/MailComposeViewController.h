#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/MailMessage.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextView.h"

namespace platform::ui {
class TableViewCell;
class TextField;
class TextViewCell;
}  // namespace platform::ui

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
// front end or a test drives `finish`, or taps the bar's Cancel and Send buttons). Its
// fields are a form's: To, Cc, Bcc and Subject rows, then the body, then a row for each
// attachment; what the application sets shows in them, and what a person types there
// becomes the mail's at once. A mail sent is written as a message file into the account's
// outbox folder (MailOutbox); a mail sent or saved is also kept in the process-wide list
// `outbox()`.
class MailComposeViewController : public ui::TableViewController, public ui::TextViewDelegate {
 public:
  static bool canSendMail();
  // None while the device cannot send mail, as the platform's initialiser gives.
  static std::shared_ptr<MailComposeViewController> create();

  // Recipients not set are none, which differs from an empty list.
  const std::optional<std::vector<std::string>>& toRecipients() const { return message_.toRecipients; }
  void setToRecipients(std::vector<std::string> recipients);
  const std::optional<std::vector<std::string>>& ccRecipients() const { return message_.ccRecipients; }
  void setCcRecipients(std::vector<std::string> recipients);
  const std::optional<std::vector<std::string>>& bccRecipients() const { return message_.bccRecipients; }
  void setBccRecipients(std::vector<std::string> recipients);

  const std::string& subject() const { return message_.subject; }
  void setSubject(std::string subject);
  const std::string& messageBody() const { return message_.body; }
  bool isBodyHTML() const { return message_.isHTML; }
  void setMessageBody(std::string body, bool isHTML);

  // The name of an attachment whose given name leaves nothing of a file name.
  static constexpr std::string_view kUnnamedAttachment = "attachment";

  // In the order added. The name is kept as a plain file name only (plainFileName), so
  // no path from outside reaches the recipient.
  const std::vector<MailAttachment>& attachments() const { return message_.attachments; }
  void addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName);

  std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
  void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The notice over the form when a mail could not be sent; its subtitle says why.
  static constexpr std::string_view kNotSentNotice = "The mail could not be sent.";

  // The person is done with the form. A sent or saved mail goes to the outbox, then the
  // delegate hears of it. A mail that cannot be written is not sent: the form is not
  // done, it stays with its content under an error notice (kNotSentNotice, with the
  // reason), the log says why, the delegate hears nothing and the answer is false. Only
  // the first finish counts; a later one answers false.
  bool finish(MailComposeResult result, std::optional<std::string> error = {});
  const std::optional<MailComposeResult>& result() const { return result_; }

  // Every mail sent or saved oldest first.
  static std::vector<MailMessage> outbox();

 int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // A person's change to the body.
  void didChange(ui::TextView& textView) override;

 protected:
  MailComposeViewController();

 private:
  // Takes what a person typed into a header field into the mail.
  void headerChanged(ui::TextField& field);
  void reloadTable();

  MailMessage message_;
  std::shared_ptr<ui::TextField> toField_;
  std::shared_ptr<ui::TextField> ccField_;
  std::shared_ptr<ui::TextField> bccField_;
  std::shared_ptr<ui::TextField> subjectField_;
  std::vector<std::shared_ptr<ui::TableViewCell>> headerRows_;
  std::shared_ptr<ui::TextViewCell> bodyRow_;
  std::vector<std::shared_ptr<ui::TableViewCell>> attachmentRows_;
  std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
  std::optional<MailComposeResult> result_;
};

}  // namespace platform::services
