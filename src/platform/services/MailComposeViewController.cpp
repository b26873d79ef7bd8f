#include "platform/services/MailComposeViewController.h"

#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/services/MailOutbox.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"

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
  message_.attachments.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

bool MailComposeViewController::finish(MailComposeResult result, std::optional<std::string> error) {
  if (result_) return false;
  auto message = message_;
  if (result == MailComposeResult::Sent) {
    // Sending hands the mail to the account's outbox; a mail that cannot go there failed.
    auto written = MailOutbox::write(message);
    if (written) {
      message.file = std::move(written.path);
    } else {
      foundation::Log::write("MailComposeViewController::finish",
                             "the mail was not sent: " + written.error.value_or("no reason given"));
      result = MailComposeResult::Failed;
      error = "The mail could not be sent.";
    }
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
