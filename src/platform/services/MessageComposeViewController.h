#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableViewController.h"
#include "platform/ui/TextView.h"

namespace platform::ui {
class TableViewCell;
class TextField;
class TextViewCell;
}  // namespace platform::ui

namespace platform::services {

class MessageComposeViewController;

enum class MessageComposeResult { Cancelled, Sent, Failed };

// A text message as it left the composer.
struct TextMessage {
  std::optional<std::vector<std::string>> recipients;
  std::optional<std::string> body;
};

class MessageComposeViewControllerDelegate {
 public:
  virtual ~MessageComposeViewControllerDelegate() = default;
  // The composer stays on screen: whoever presented it dismisses it from here.
  virtual void didFinishWithResult(MessageComposeViewController& /*controller*/, MessageComposeResult /*result*/) {}
};

// The system's text message form, filled in by the application and finished by the
// person (`finish`, or the bar's Cancel and Send buttons). Its fields are a form's: the To
// row and the body; what the application sets shows in them, and what a person types there
// becomes the message's at once. Sent messages go to the process-wide outbox.
class MessageComposeViewController : public ui::TableViewController, public ui::TextViewDelegate {
 public:
  static bool canSendText();
  // None while the device cannot send texts.
  static std::shared_ptr<MessageComposeViewController> create();

  // None until set, which differs from an empty list or text.
  const std::optional<std::vector<std::string>>& recipients() const { return message_.recipients; }
  void setRecipients(std::optional<std::vector<std::string>> recipients);
  const std::optional<std::string>& body() const { return message_.body; }
  void setBody(std::optional<std::string> body);

  std::shared_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate() const { return delegate_.lock(); }
  void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // Only the first finish counts; a later one answers false.
  bool finish(MessageComposeResult result);
  const std::optional<MessageComposeResult>& result() const { return result_; }

  // Every message sent oldest first.
  static std::vector<TextMessage> outbox();

 int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int numberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // A person's change to the body.
  void didChange(ui::TextView& textView) override;

 protected:
  MessageComposeViewController();

 private:
  // Takes what a person typed into the To field into the message.
  void recipientsChanged(ui::TextField& field);

  TextMessage message_;
  std::shared_ptr<ui::TextField> toField_;
  std::shared_ptr<ui::TableViewCell> toRow_;
  std::shared_ptr<ui::TextViewCell> bodyRow_;
  std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
  std::optional<MessageComposeResult> result_;
};

}  // namespace platform::services
