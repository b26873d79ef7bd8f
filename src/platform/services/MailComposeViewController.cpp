/*
 * Backs the mail form: a table of four header text fields, one body text view and a row for each
 * attachment, all mirrored into one MailMessage. Setters write the message and then show the value
 * in its field; a person's edits flow back through headerChanged and didChange. finish settles the
 * outcome once. A sent mail is first written by MailOutbox, and only when that succeeds is a sent
 * or saved copy appended to a process-wide list. A process reset empties that list. The data
 * source methods answer from the row lists built in the constructor and by addAttachmentData.
 */
#include "platform/services/MailComposeViewController.h"

#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/services/ComposeRows.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/PlainFileName.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextViewCell.h"

namespace platform::services {
namespace {

// The list of finished mails shared by every composer; each read and write of messages holds the
// mutex.
struct Outbox {
  std::mutex mutex;
  std::vector<MailMessage> messages;
};

Outbox& outboxState() {
  // The reset callback given with the store's name empties the list under its lock.
  return foundation::processStore<Outbox>("mail outbox", [](Outbox& outbox) {
    std::lock_guard lock(outbox.mutex);
    outbox.messages.clear();
  });
}

// Section numbers the data source answers for; the attachment section exists only once an
// attachment has been added.
enum Section { kHeaderSection = 0, kBodySection = 1, kAttachmentSection = 2 };

}  // namespace

MailComposeViewController::MailComposeViewController()
    : toField_(ComposeRows::headerField(ui::KeyboardType::EmailAddress)),
      ccField_(ComposeRows::headerField(ui::KeyboardType::EmailAddress)),
      bccField_(ComposeRows::headerField(ui::KeyboardType::EmailAddress)),
      subjectField_(ComposeRows::headerField(ui::KeyboardType::Default)),
      bodyRow_(ComposeRows::bodyRow("Body")) {
  setTitle("New Message");
  // The header rows wrap the fields built above, in the order the table shows them: To, Cc, Bcc,
  // Subject.
  headerRows_ = {ComposeRows::headerRow("To", toField_), ComposeRows::headerRow("Cc", ccField_),
                 ComposeRows::headerRow("Bcc", bccField_), ComposeRows::headerRow("Subject", subjectField_)};
}

bool MailComposeViewController::canSendMail() { return ui::Device::currentDevice().canSendMail(); }

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
  // No composer when the device cannot send mail, so callers must check for null.
  if (!canSendMail()) return nullptr;
  // make_shared cannot reach the protected constructor.
  std::shared_ptr<MailComposeViewController> composer(new MailComposeViewController());
  std::weak_ptr<MailComposeViewController> weak = composer;
  // Builds a button action bound to one result. Because it holds the composer weakly, the action
  // does not keep the composer alive and does nothing once it is gone.
  auto finishWith = [weak](MailComposeResult result) {
    return [weak, result] {
      if (auto strong = weak.lock()) strong->finish(result);
    };
  };
  composer->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, finishWith(MailComposeResult::Cancelled)));
  // Send goes through finish, so a failed write leaves the form open and a later tap can try
  // again.
  composer->navigationItem().setRightBarButtonItem(
      ui::BarButtonItem::withTitle("Send", ui::BarButtonItem::Style::Done, finishWith(MailComposeResult::Sent)));
  // All four fields report edits to one method, which tells them apart by address.
  for (const auto& field : {composer->toField_, composer->ccField_, composer->bccField_, composer->subjectField_}) {
    field->addEditingChangedAction(ui::TextField::action(composer, &MailComposeViewController::headerChanged));
  }
  // The text view gets its delegate as a weak pointer, so it does not own the composer.
  composer->bodyRow_->textView()->setDelegate(std::weak_ptr<ui::TextViewDelegate>(composer));
  return composer;
}

// message_ is written first, so the mail holds exactly the list given and the field shows it
// joined as text.
void MailComposeViewController::setToRecipients(std::vector<std::string> recipients) {
  message_.toRecipients = std::move(recipients);
  toField_->setText(ComposeRows::recipientsText(message_.toRecipients));
}

void MailComposeViewController::setCcRecipients(std::vector<std::string> recipients) {
  message_.ccRecipients = std::move(recipients);
  ccField_->setText(ComposeRows::recipientsText(message_.ccRecipients));
}

void MailComposeViewController::setBccRecipients(std::vector<std::string> recipients) {
  message_.bccRecipients = std::move(recipients);
  bccField_->setText(ComposeRows::recipientsText(message_.bccRecipients));
}

void MailComposeViewController::setSubject(std::string subject) {
  message_.subject = std::move(subject);
  subjectField_->setText(message_.subject);
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
  message_.body = std::move(body);
  message_.isHTML = isHTML;
  bodyRow_->textView()->setText(message_.body);
}

void MailComposeViewController::addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType,
                                                  std::string fileName) {
  // The recipient's mail program may store the attachment under its name.
  message_.attachments.push_back({std::move(data), std::move(mimeType), plainFileName(fileName, kUnnamedAttachment)});
  // The row is built from the stored attachment, so it shows the cleaned name rather than the one
  // given.
  const auto& added = message_.attachments.back();
  attachmentRows_.push_back(ComposeRows::attachmentRow(added.fileName, added.mimeType, added.data.size()));
  // A new row, and with the first attachment a new section, means the table must read its data
  // again.
  reloadTable();
}

// Recipient text is parsed back into a list on every edit, so the mail always follows what the
// field shows.
void MailComposeViewController::headerChanged(ui::TextField& field) {
  if (&field == subjectField_.get()) {
    message_.subject = field.text();
  } else if (&field == toField_.get()) {
    message_.toRecipients = ComposeRows::recipientsFromText(field.text());
  } else if (&field == ccField_.get()) {
    message_.ccRecipients = ComposeRows::recipientsFromText(field.text());
  } else if (&field == bccField_.get()) {
    message_.bccRecipients = ComposeRows::recipientsFromText(field.text());
  }
}

void MailComposeViewController::didChange(ui::TextView& textView) { message_.body = textView.text(); }

void MailComposeViewController::reloadTable() {
  // Before the view or the table's data are loaded there is nothing to refresh; the table reads
  // the current rows when it first loads.
  if (!isViewLoaded()) return;
  if (const auto table = tableView(); table->hasLoadedData()) table->reloadData();
}

int MailComposeViewController::numberOfSectionsInTableView(ui::TableView& /*tableView*/) {
  // Two sections without attachments and three with them; one attachment gives kAttachmentSection
  // + 1 = 3.
  return attachmentRows_.empty() ? kAttachmentSection : kAttachmentSection + 1;
}

int MailComposeViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int section) {
  switch (section) {
    case kHeaderSection:
      return static_cast<int>(headerRows_.size());
    case kBodySection:
      return 1;
    case kAttachmentSection:
      return static_cast<int>(attachmentRows_.size());
    default:
      return 0;
  }
}

std::shared_ptr<ui::TableViewCell> MailComposeViewController::cellForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                                  const ui::IndexPath& indexPath) {
  // A row past the end of its list gives nullptr instead of an out-of-range index.
  const auto row = static_cast<std::size_t>(indexPath.row);
  switch (indexPath.section) {
    case kHeaderSection:
      return row < headerRows_.size() ? headerRows_[row] : nullptr;
    case kBodySection:
      return bodyRow_;
    case kAttachmentSection:
      return row < attachmentRows_.size() ? attachmentRows_[row] : nullptr;
    default:
      return nullptr;
  }
}

double MailComposeViewController::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // Only the body row has its own height; every other row uses the table's row height.
  return indexPath.section == kBodySection ? ComposeRows::kBodyHeight : tableView.rowHeight();
}

bool MailComposeViewController::finish(MailComposeResult result, std::optional<std::string> error) {
  // Only the first finish that completes sets result_; any later call returns false and changes
  // nothing.
  if (result_) return false;
  // This is a copy, so later edits on the form do not change the mail recorded here.
  auto message = message_;
  if (result == MailComposeResult::Sent) {
    // Sending hands the mail to the account's outbox. A mail that cannot go there is not
    // sent: the person is told on the form, which stays with everything in it.
    auto written = MailOutbox::write(message);
    // On failure result_ stays empty, so the form can be finished again, for example by another
    // Send.
    if (!written) {
      const auto reason = written.error.value_or("no reason given");
      foundation::Log::write("MailComposeViewController::finish", "the mail was not sent: " + reason);
      ui::NoticePanel::showPanelInView(view(), ui::NoticePanel::Style::Error, std::string(kNotSentNotice), reason);
      return false;
    }
    // The mail takes its file path only after a successful write.
    ui::Application::sharedApplication().recordFileOutcome("mailed", *written.path);
    message.file = std::move(written.path);
  }
  result_ = result;
  // A cancelled result, or any result other than Sent or Saved, adds nothing to the process list.
  if (result == MailComposeResult::Sent || result == MailComposeResult::Saved) {
    message.result = result;
    std::lock_guard lock(outboxState().mutex);
    outboxState().messages.push_back(std::move(message));
  }
  // The delegate usually dismisses the composer, which may drop the last other owner.
  auto keepAlive = shared_from_this();
  // The strong reference taken just above lasts through this call. The delegate is held weakly, so
  // when it is gone nobody is told.
  if (auto delegate = mailComposeDelegate()) delegate->didFinishWithResult(*this, result, error);
  return true;
}

std::vector<MailMessage> MailComposeViewController::outbox() {
  // Returns a copy taken under the lock, oldest first, because finish appends.
  std::lock_guard lock(outboxState().mutex);
  return outboxState().messages;
}

}  // namespace platform::services
