#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class ActionSheet;
class TabBar;
class Toolbar;
class View;
class Window;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  // When a person taps a button, while the sheet is still up.
  virtual void clickedButtonAtIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
  // On the turn after the sheet went.
  virtual void didDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
};

// A choice of buttons rising from the bottom of a view, a toolbar or the tab bar. Buttons
// are numbered as the platform does: the destructive one (if any) first, the others in
// order, the cancel one last. The application's window keeps the sheet while it is up.
class ActionSheet : public std::enable_shared_from_this<ActionSheet> {
 public:
  // Where the sheet was shown from.
  enum class HostKind { View, Toolbar, TabBar };

  ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
              std::vector<std::string> otherButtonTitles);
  virtual ~ActionSheet() = default;
  ActionSheet(const ActionSheet&) = delete;
  ActionSheet& operator=(const ActionSheet&) = delete;

  const std::optional<std::string>& title() const { return title_; }
  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }

  const std::vector<std::string>& buttonTitles() const { return buttons_; }
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  std::optional<std::string> buttonTitleAtIndex(int index) const;
  // Answers the new button's index (after the cancel button, if any, as on the platform
  // the cancel button is set up after adding).
  int addButtonWithTitle(std::string title);
  // -1 for none.
  int cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(int index) { cancelIndex_ = index; }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  // Marks an existing button as the destructive one; it keeps its place.
  void setDestructiveButtonIndex(int index) { destructiveIndex_ = index; }

  void showInView(const std::shared_ptr<View>& view);
  void showFromToolbar(const std::shared_ptr<Toolbar>& toolbar);
  void showFromTabBar(const std::shared_ptr<TabBar>& tabBar);
  bool isVisible() const;
  // Where it was last shown from, while that still exists.
  std::shared_ptr<View> host() const { return host_.lock(); }
  HostKind hostKind() const { return hostKind_; }

  // A person's tap on a button, by index or title; false when the sheet is not up or has
  // no such button.
  bool tapButton(int index);
  bool tapButton(std::string_view title);
  void dismissWithClickedButtonIndex(int index, bool animated);

 private:
  void showFrom(const std::shared_ptr<View>& host, HostKind kind);
  void takeDown(int index);

  std::optional<std::string> title_;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  std::vector<std::string> buttons_;
  int cancelIndex_ = -1;
  int destructiveIndex_ = -1;
  std::weak_ptr<View> host_;
  HostKind hostKind_ = HostKind::View;
  std::weak_ptr<Window> window_;
};

}  // namespace platform::ui
