#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/creator/MessageRow.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform::ui {
class Label;
}

namespace mendaro {

// The form for a text message: a number field (focused as the form comes on screen) and
// a message row limited to 140. Done stores "SMSTO:number:message", nothing escaped; the
// number must hold a run of digits, the message may be empty.
class SMSCreatorViewController : public platform::ui::TableViewController,
                                 public platform::ui::TextFieldDelegate,
                                 public platform::ui::TextViewDelegate {
 public:
  static constexpr int kLimit = 140;
  static constexpr int kFieldTag = 2;
  static constexpr int kMessageRow = 1;

  explicit SMSCreatorViewController(platform::ui::TableView::Style style = platform::ui::TableView::Style::Grouped);

  const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(std::optional<std::string> number) { phoneNumber_ = std::move(number); }
  // What the message row shows when it is built.
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
  int limitCount() const { return row_.limit(); }
  const std::shared_ptr<platform::ui::Label>& counter() const { return row_.counter(); }
  const MessageRow& messageRow() const { return row_; }

  // The number field, made on first use and kept by the form.
  const std::shared_ptr<platform::ui::TextField>& phoneTextField();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidUnload() override;

  int numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::optional<std::string> titleForHeaderInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                     const platform::ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  void didBeginEditing(platform::ui::TextView& textView) override;
  void didChange(platform::ui::TextView& textView) override;
  void didEndEditing(platform::ui::TextView& textView) override;
  // The text field's editing needs nothing of the form.
  using platform::ui::TextFieldDelegate::didBeginEditing;
  using platform::ui::TextFieldDelegate::didEndEditing;

  void updateCounter();
  void doneAction();
  void cancelAction();

 private:
  std::optional<std::string> phoneNumber_;
  std::optional<std::string> message_;
  std::shared_ptr<platform::ui::TextField> phoneTextField_;
  MessageRow row_;
};

}  // namespace mendaro
