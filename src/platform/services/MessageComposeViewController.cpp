#include "platform/services/MessageComposeViewController.h"

#include <mutex>

#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"

namespace platform::services {
namespace {

struct Outbox {
  std::mutex mutex;
  std::vector<TextMessage> messages;
};

Outbox& outboxState() {
  static Outbox outbox;
  return outbox;
}

}  // namespace

MessageComposeViewController::MessageComposeViewController() { setTitle("New Message"); }

bool MessageComposeViewController::canSendText() { return ui::Device::currentDevice().canSendText(); }

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::create() {
  if (!canSendText()) return nullptr;
  // make_shared cannot reach the protected constructor.
  std::shared_ptr<MessageComposeViewController> composer(new MessageComposeViewController());
  std::weak_ptr<MessageComposeViewController> weak = composer;
  auto finishWith = [weak](MessageComposeResult result) {
    return [weak, result] {
      if (auto strong = weak.lock()) strong->finish(result);
    };
  };
  composer->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withSystemItem(
      ui::BarButtonItem::SystemItem::Cancel, finishWith(MessageComposeResult::Cancelled)));
  composer->navigationItem().setRightBarButtonItem(
      ui::BarButtonItem::withTitle("Send", ui::BarButtonItem::Style::Done, finishWith(MessageComposeResult::Sent)));
  return composer;
}

bool MessageComposeViewController::finish(MessageComposeResult result) {
  if (result_) return false;
  result_ = result;
  if (result == MessageComposeResult::Sent) {
    {
      std::lock_guard lock(outboxState().mutex);
      outboxState().messages.push_back(message_);
    }
    std::string to;
    for (const auto& recipient : message_.recipients.value_or(std::vector<std::string>{})) {
      to += (to.empty() ? " to " : ", ") + recipient;
    }
    ui::Application::sharedApplication().recordOutcome("sent", "text message" + to);
  }
  // The delegate usually dismisses the composer, which may drop the last other owner.
  auto keepAlive = shared_from_this();
  if (auto delegate = messageComposeDelegate()) delegate->didFinishWithResult(*this, result);
  return true;
}

std::vector<TextMessage> MessageComposeViewController::outbox() {
  std::lock_guard lock(outboxState().mutex);
  return outboxState().messages;
}

void MessageComposeViewController::resetOutboxForTesting() {
  std::lock_guard lock(outboxState().mutex);
  outboxState().messages.clear();
}

}  // namespace platform::services
