#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class AlertView;
class Window;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  // When a person taps a button, while the alert is still up.
  virtual void clickedButtonAtIndex(AlertView& /*alert*/, int /*buttonIndex*/) {}
  // On the turn after the alert went, whether a person or code dismissed it.
  virtual void didDismissWithButtonIndex(AlertView& /*alert*/, int /*buttonIndex*/) {}
};

// A message over the whole screen with buttons: the cancel button (if any) is index 0,
// the other buttons follow in order. Showing puts it on the application's window, which
// keeps it while it is up. A tap on a button tells the delegate, takes the alert away at
// once and tells the delegate it has gone on the next turn.
class AlertView : public std::enable_shared_from_this<AlertView> {
 public:
  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
            std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
  virtual ~AlertView() = default;
  AlertView(const AlertView&) = delete;
  AlertView& operator=(const AlertView&) = delete;

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }

  const std::vector<std::string>& buttonTitles() const { return buttons_; }
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  std::optional<std::string> buttonTitleAtIndex(int index) const;
  // -1 without a cancel button.
  int cancelButtonIndex() const { return cancelIndex_; }
  // -1 without other buttons.
  int firstOtherButtonIndex() const;
  // Answers the new button's index.
  int addButtonWithTitle(std::string title);

  // Puts the alert up on the application's window; nothing when it is up already.
  void show();
  bool isVisible() const;

  // A person's tap on a button, by index or by title; false (and nothing happens) when the
  // alert is not up or has no such button.
  bool tapButton(int index);
  bool tapButton(std::string_view title);
  // Takes the alert away from code: no click is reported, only the dismissal.
  void dismissWithClickedButtonIndex(int index, bool animated);

 protected:
  // What a click and a dismissal do; the defaults tell the delegate.
  virtual void didClickButton(int index);
  virtual void didDismiss(int index);

 private:
  void takeDown(int index);

  std::string title_;
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;
  std::weak_ptr<Window> window_;
};

}  // namespace platform::ui
