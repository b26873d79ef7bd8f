#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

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
// person (`finish`, or the bar's Cancel and Send buttons). Sent messages go to the
// process-wide outbox.
class MessageComposeViewController : public ui::ViewController {
 public:
  static bool canSendText();
  // None while the device cannot send texts.
  static std::shared_ptr<MessageComposeViewController> create();

  // None until set, which differs from an empty list or text.
  const std::optional<std::vector<std::string>>& recipients() const { return message_.recipients; }
  void setRecipients(std::optional<std::vector<std::string>> recipients) {
    message_.recipients = std::move(recipients);
  }
  const std::optional<std::string>& body() const { return message_.body; }
  void setBody(std::optional<std::string> body) { message_.body = std::move(body); }

  std::shared_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate() const { return delegate_.lock(); }
  void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // Only the first finish counts; a later one answers false.
  bool finish(MessageComposeResult result);
  const std::optional<MessageComposeResult>& result() const { return result_; }

  // Every message sent since the last reset, oldest first.
  static std::vector<TextMessage> outbox();
  static void resetOutboxForTesting();

 protected:
  MessageComposeViewController();

 private:
  TextMessage message_;
  std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
  std::optional<MessageComposeResult> result_;
};

}  // namespace platform::services
