/*
 * Backs a text-message form that has two sections, a To row and a body row. It keeps a
 * `TextMessage` in step with that form. The setters write into the message and the fields, and
 * edits typed into the fields write back into the message through `recipientsChanged` and
 * `didChange`. `finish` acts once only. On Sent it copies the message into a process-wide outbox
 * guarded by a mutex and records the outcome. It then tells the delegate, and `outbox()` reads
 * copies of that list under the same mutex.
 */
#include "platform/services/MessageComposeViewController.h"

#include <mutex>

#include "platform/foundation/ProcessState.h"
#include "platform/services/ComposeRows.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextViewCell.h"

namespace platform::services {
namespace {

struct Outbox {
  std::mutex mutex;
  std::vector<TextMessage> messages;
};

Outbox& outboxState() {
  // The callback given to `processStore` empties the list while holding the mutex.
  return foundation::processStore<Outbox>("text outbox", [](Outbox& outbox) {
    std::lock_guard lock(outbox.mutex);
    outbox.messages.clear();
  });
}

}  // namespace

// `toField_` is declared before `toRow_`, so it exists when the row is built around it.
MessageComposeViewController::MessageComposeViewController()
    : toField_(ComposeRows::headerField(ui::KeyboardType::Default)),
      toRow_(ComposeRows::headerRow("To", toField_)),
      bodyRow_(ComposeRows::bodyRow("Body")) {
  setTitle("New Message");
}

bool MessageComposeViewController::canSendText() { return ui::Device::currentDevice().canSendText(); }

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::create() {
  // A device that cannot send texts gets no composer at all.
  if (!canSendText()) return nullptr;
  // make_shared cannot reach the protected constructor.
  std::shared_ptr<MessageComposeViewController> composer(new MessageComposeViewController());
  // The bar buttons hold only a weak pointer, so they never keep the composer alive. A tap after
  // it is gone does nothing.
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
  composer->toField_->addEditingChangedAction(
      ui::TextField::action(composer, &MessageComposeViewController::recipientsChanged));
  composer->bodyRow_->textView()->setDelegate(std::weak_ptr<ui::TextViewDelegate>(composer));
  return composer;
}

void MessageComposeViewController::setRecipients(std::optional<std::vector<std::string>> recipients) {
  message_.recipients = std::move(recipients);
  // A `nullopt` list is still turned into field text by `recipientsText`.
  toField_->setText(ComposeRows::recipientsText(message_.recipients));
}

void MessageComposeViewController::setBody(std::optional<std::string> body) {
  message_.body = std::move(body);
  bodyRow_->textView()->setText(message_.body.value_or(std::string()));
}

void MessageComposeViewController::recipientsChanged(ui::TextField& field) {
  // Typed text replaces any recipients set earlier, so an edit turns a `nullopt` list into a
  // parsed one.
  message_.recipients = ComposeRows::recipientsFromText(field.text());
}

void MessageComposeViewController::didChange(ui::TextView& textView) { message_.body = textView.text(); }

int MessageComposeViewController::numberOfSectionsInTableView(ui::TableView& /*tableView*/) { return 2; }

int MessageComposeViewController::numberOfRowsInSection(ui::TableView& /*tableView*/, int section) {
  // Sections 0 and 1 hold one row each, and any other section holds none.
  return section < 2 ? 1 : 0;
}

std::shared_ptr<ui::TableViewCell> MessageComposeViewController::cellForRowAtIndexPath(
    ui::TableView& /*tableView*/, const ui::IndexPath& indexPath) {
  // Any row other than 0 has no cell.
  if (indexPath.row != 0) return nullptr;
  if (indexPath.section == 0) return toRow_;
  return indexPath.section == 1 ? bodyRow_ : nullptr;
}

double MessageComposeViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) {
  // Only the body section gets the fixed tall height. The To row uses the table's default height.
  return indexPath.section == 1 ? ComposeRows::kBodyHeight : tableView.rowHeight();
}

bool MessageComposeViewController::finish(MessageComposeResult result) {
  // `result_` being set marks a finish already done, so a second Cancel or Send changes nothing.
  if (result_) return false;
  result_ = result;
  if (result == MessageComposeResult::Sent) {
    {
      std::lock_guard lock(outboxState().mutex);
      // A copy of the message is stored, so later edits to the form do not reach the outbox.
      outboxState().messages.push_back(message_);
    }
    std::string to;
    for (const auto& recipient : message_.recipients.value_or(std::vector<std::string>{})) {
      // Recipients {"a", "b"} give " to a, b", so the outcome text reads "text message to a, b".
      // No recipients leave just "text message".
      to += (to.empty() ? " to " : ", ") + recipient;
    }
    ui::Application::sharedApplication().recordOutcome("sent", "text message" + to);
  }
  // The delegate usually dismisses the composer, which may drop the last other owner.
  auto keepAlive = shared_from_this();
  if (auto delegate = messageComposeDelegate()) delegate->didFinishWithResult(*this, result);
  return true;
}

// Callers get a copy taken under the lock, never the shared list itself.
std::vector<TextMessage> MessageComposeViewController::outbox() {
  std::lock_guard lock(outboxState().mutex);
  return outboxState().messages;
}

}  // namespace platform::services
