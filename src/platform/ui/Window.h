#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class ActionSheet;
class AlertView;
class NoticePanel;
class TextInputView;
class ViewController;

// The screen: the root screen's tree, and over it the alerts, action sheets and notices
// that are up, oldest first. The window keeps each of those alive while it is up.
class Window : public View {
 public:
  explicit Window(Rect frame = {{0, 0}, {320, 480}}) : View(frame, "window") {}

  const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
  // A visible window takes the old root off screen and brings the new one on.
  void setRootViewController(std::shared_ptr<ViewController> root);

  // Makes this the application's key window and shows the root screen.
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  bool isVisible() const { return visible_; }

  // The screen a person sees at the front (see ViewController::frontmostViewController).
  std::shared_ptr<ViewController> frontmostViewController() const;

  const std::vector<std::shared_ptr<AlertView>>& alerts() const { return alerts_; }
  const std::vector<std::shared_ptr<ActionSheet>>& actionSheets() const { return sheets_; }
  const std::vector<std::shared_ptr<NoticePanel>>& notices() const { return notices_; }

  // Kept by AlertView, ActionSheet and NoticePanel as they show and go.
  void addAlert(std::shared_ptr<AlertView> alert) { alerts_.push_back(std::move(alert)); }
  void removeAlert(const AlertView& alert);
  void addActionSheet(std::shared_ptr<ActionSheet> sheet) { sheets_.push_back(std::move(sheet)); }
  void removeActionSheet(const ActionSheet& sheet);
  void addNotice(std::shared_ptr<NoticePanel> notice) { notices_.push_back(std::move(notice)); }
  void removeNotice(const NoticePanel& notice);

  // The text field or text view that takes a person's typing, or none; one at a time. The
  // keyboard is up while there is one. Kept by TextInputView as views take the focus.
  std::shared_ptr<TextInputView> firstResponder() const { return firstResponder_.lock(); }
  void setFirstResponder(std::weak_ptr<TextInputView> responder) { firstResponder_ = std::move(responder); }
  bool isKeyboardVisible() const { return !firstResponder_.expired(); }

 private:
  std::shared_ptr<ViewController> root_;
  bool visible_ = false;
  std::vector<std::shared_ptr<AlertView>> alerts_;
  std::vector<std::shared_ptr<ActionSheet>> sheets_;
  std::vector<std::shared_ptr<NoticePanel>> notices_;
  std::weak_ptr<TextInputView> firstResponder_;
};

}  // namespace platform::ui
