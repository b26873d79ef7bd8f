#include "platform/services/MailComposeViewController.h"

#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/services/MailOutbox.h"
#include "platform/ui/Application.h"
#include "platform/services/PlainFileName.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NoticePanel.h"

namespace platform::services {
namespace {

struct Outbox {
  std::mutex mutex;
  std::vector<MailMessage> messages;
};

Outbox& outboxState() {
  static Outbox outbox;
  return outbox;
}

}  // namespace

MailComposeViewController::MailComposeViewController() { setTitle("New Message"); }

bool MailComposeViewController::canSendMail() { return ui::Device::currentDevice().canSendMail(); }

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
  if (!canSendMail()) return nullptr;
  // make_shared cannot reach the protected constructor.
  std::shared_ptr<MailComposeViewController> composer(new MailComposeViewController());
  std::weak_ptr<MailComposeViewController> weak = composer;
  auto finishWith = [weak](MailComposeResult result) {
    return [weak, result] {
      if (auto strong = weak.lock()) strong->finish(result);
    };
  };
  composer->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, finishWith(MailComposeResult::Cancelled)));
  composer->navigationItem().setRightBarButtonItem(
      ui::BarButtonItem::withTitle("Send", ui::BarButtonItem::Style::Done, finishWith(MailComposeResult::Sent)));
  return composer;
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
  message_.body = std::move(body);
  message_.isHTML = isHTML;
}

void MailComposeViewController::addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType,
                                                  std::string fileName) {
  // The recipient's mail program may store the attachment under its name.
  message_.attachments.push_back({std::move(data), std::move(mimeType), plainFileName(fileName, kUnnamedAttachment)});
}

bool MailComposeViewController::finish(MailComposeResult result, std::optional<std::string> error) {
  if (result_) return false;
  auto message = message_;
  if (result == MailComposeResult::Sent) {
    // Sending hands the mail to the account's outbox. A mail that cannot go there is not
    // sent: the person is told on the form, which stays with everything in it.
    auto written = MailOutbox::write(message);
    if (!written) {
      const auto reason = written.error.value_or("no reason given");
      foundation::Log::write("MailComposeViewController::finish", "the mail was not sent: " + reason);
      ui::NoticePanel::showPanelInView(view(), ui::NoticePanel::Style::Error, std::string(kNotSentNotice), reason);
      return false;
    }
    ui::Application::sharedApplication().recordFileOutcome("mailed", *written.path);
    message.file = std::move(written.path);
  }
  result_ = result;
  if (result == MailComposeResult::Sent || result == MailComposeResult::Saved) {
    message.result = result;
    std::lock_guard lock(outboxState().mutex);
    outboxState().messages.push_back(std::move(message));
  }
  // The delegate usually dismisses the composer, which may drop the last other owner.
  auto keepAlive = shared_from_this();
  if (auto delegate = mailComposeDelegate()) delegate->didFinishWithResult(*this, result, error);
  return true;
}

std::vector<MailMessage> MailComposeViewController::outbox() {
  std::lock_guard lock(outboxState().mutex);
  return outboxState().messages;
}

void MailComposeViewController::resetOutboxForTesting() {
  std::lock_guard lock(outboxState().mutex);
  outboxState().messages.clear();
}

}  // namespace platform::services
