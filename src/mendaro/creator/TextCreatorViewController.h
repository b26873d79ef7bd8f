#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/creator/MessageRow.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextView.h"

namespace platform::ui {
class Label;
}

namespace mendaro {

// The form for free text: kind 1 stores the text as it was typed, kind 2 a microblog post
// link carrying it. One message row, focused as the form comes on screen, so its counter
// shows at once; the text is cut to the kind's limit (800, 140) when it is done.
class TextCreatorViewController : public platform::ui::TableViewController, public platform::ui::TextViewDelegate {
 public:
  enum Kind { kText = 1, kPost = 2 };
  static constexpr int kTextLimit = 800;
  static constexpr int kPostLimit = 140;

  explicit TextCreatorViewController(int type);

  int type() const { return type_; }
  // What the row shows when it is built: set before the form is shown, it fills the form.
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }
  int limitCount() const { return row_.limit(); }
  const std::shared_ptr<platform::ui::Label>& counter() const { return row_.counter(); }
  const MessageRow& messageRow() const { return row_; }

  // "http://", the microblog host, "/?status=" and the text escaped as one query value,
  // so that "&", "+" and "#" stay part of the post.
  static std::string postLink(const std::string& text);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidUnload() override;

  int numberOfRowsInSection(platform::ui::TableView& tableView, int section) override;
  std::optional<std::string> titleForHeaderInSection(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                     const platform::ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  void didBeginEditing(platform::ui::TextView& textView) override;
  void didChange(platform::ui::TextView& textView) override;
  void didEndEditing(platform::ui::TextView& textView) override;

  void updateCounter();
  void doneAction();
  void cancelAction();

 private:
  int type_;
  std::optional<std::string> text_;
  MessageRow row_;
};

}  // namespace mendaro
