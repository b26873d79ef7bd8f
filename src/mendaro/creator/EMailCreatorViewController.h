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

// The form for an e-mail: a recipient field (focused as the form comes on screen), a
// subject field and a body row limited to 800. Done stores
// "MATMSG:TO:recipient;SUB:subject;BODY:body;", nothing escaped; the recipient must hold
// an e-mail address, subject and body may be empty.
class EMailCreatorViewController : public platform::ui::TableViewController,
                                   public platform::ui::TextFieldDelegate,
                                   public platform::ui::TextViewDelegate {
 public:
  static constexpr int kLimit = 800;
  // Both fields: a reused row loses whichever it held.
  static constexpr int kFieldTag = 3;
  static constexpr int kBodyRow = 2;
  static constexpr const char* kExampleAddress = "someone@example.com";

  explicit EMailCreatorViewController(platform::ui::TableView::Style style = platform::ui::TableView::Style::Grouped);

  const std::optional<std::string>& to() const { return to_; }
  void setTo(std::optional<std::string> to) { to_ = std::move(to); }
  const std::optional<std::string>& subject() const { return subject_; }
  void setSubject(std::optional<std::string> subject) { subject_ = std::move(subject); }
  // What the body row shows when it is built.
  const std::optional<std::string>& body() const { return body_; }
  void setBody(std::optional<std::string> body) { body_ = std::move(body); }
  int limitCount() const { return row_.limit(); }
  const std::shared_ptr<platform::ui::Label>& counter() const { return row_.counter(); }
  const MessageRow& messageRow() const { return row_; }

  // The fields, each made on first use and kept by the form.
  const std::shared_ptr<platform::ui::TextField>& toTextField();
  const std::shared_ptr<platform::ui::TextField>& subjectTextField();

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
  // The text fields' editing needs nothing of the form.
  using platform::ui::TextFieldDelegate::didBeginEditing;
  using platform::ui::TextFieldDelegate::didEndEditing;

  void updateCounter();
  void doneAction();
  void cancelAction();

 private:
  std::shared_ptr<platform::ui::TextField> makeField(double fontSize);

  std::optional<std::string> to_;
  std::optional<std::string> subject_;
  std::optional<std::string> body_;
  std::shared_ptr<platform::ui::TextField> toTextField_;
  std::shared_ptr<platform::ui::TextField> subjectTextField_;
  MessageRow row_;
};

}  // namespace mendaro
