/*
 * Builds an action sheet's button list and moves the sheet on and off the application's
 * presentation window. Whether it is up is judged only by the window it was put on still listing
 * it, so the weak window reference and that window's list together are its state. A tap tells the
 * delegate of the click first; takeDown then removes the sheet at once and queues the dismissal
 * report for a later turn of the main run loop.
 */
#include "platform/ui/ActionSheet.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

namespace platform::ui {

ActionSheet::ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
  // Example: destructive "Delete", others "A" and "B", cancel "Cancel" give indices 0 to 3, with
  // destructiveIndex_ 0 and cancelIndex_ 3.
  if (destructiveButtonTitle) {
    destructiveIndex_ = 0;
    buttons_.push_back(std::move(*destructiveButtonTitle));
  }
  for (auto& other : otherButtonTitles) buttons_.push_back(std::move(other));
  if (cancelButtonTitle) {
    cancelIndex_ = numberOfButtons();
    buttons_.push_back(std::move(*cancelButtonTitle));
  }
}

std::optional<std::string> ActionSheet::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return std::nullopt;
  return buttons_[static_cast<std::size_t>(index)];
}

int ActionSheet::addButtonWithTitle(std::string title) {
  buttons_.push_back(std::move(title));
  // The index is the count after the push minus one, so a button added later comes after the
  // cancel button, and cancelIndex_ stays where it was.
  return numberOfButtons() - 1;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) { showFrom(view, HostKind::View); }

void ActionSheet::showFromToolbar(const std::shared_ptr<Toolbar>& toolbar) { showFrom(toolbar, HostKind::Toolbar); }

void ActionSheet::showFromTabBar(const std::shared_ptr<TabBar>& tabBar) { showFrom(tabBar, HostKind::TabBar); }

void ActionSheet::showFrom(const std::shared_ptr<View>& host, HostKind kind) {
  // Shown from nothing, as a message to nothing, it does not come up.
  if (!host || isVisible()) return;
  host_ = host;
  hostKind_ = kind;
  auto window = Application::sharedApplication().presentationWindow();
  window_ = window;
  window->addActionSheet(shared_from_this());
}

bool ActionSheet::isVisible() const {
  auto window = window_.lock();
  if (!window) return false;
  const auto& sheets = window->actionSheets();
  return std::any_of(sheets.begin(), sheets.end(), [this](const auto& sheet) { return sheet.get() == this; });
}

bool ActionSheet::tapButton(int index) {
  if (!isVisible() || index < 0 || index >= numberOfButtons()) return false;
  // The strong reference keeps the sheet alive through the click report and takeDown, even if the
  // delegate drops its last reference meanwhile.
  auto self = shared_from_this();
  if (auto delegate = this->delegate()) delegate->clickedButtonAtIndex(*this, index);
  takeDown(index);
  return true;
}

bool ActionSheet::tapButton(std::string_view title) {
  const auto found = std::find(buttons_.begin(), buttons_.end(), title);
  // With duplicate titles the first matching button is tapped.
  return found != buttons_.end() && tapButton(static_cast<int>(found - buttons_.begin()));
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool /*animated*/) {
  if (isVisible()) takeDown(index);
}

void ActionSheet::takeDown(int index) {
  if (!isVisible()) return;
  auto self = shared_from_this();
  if (auto window = window_.lock()) window->removeActionSheet(*this);
  window_.reset();
  // Capturing self keeps the sheet alive until the delayed report runs, though the window no
  // longer holds it.
  foundation::RunLoop::main().performOnMainThread([self, index] {
    if (auto delegate = self->delegate()) delegate->didDismissWithButtonIndex(*self, index);
  });
}

}  // namespace platform::ui
