/*
 * Builds an alert's buttons and moves the alert on and off the application's presentation window.
 * It counts as up only while the window it was put on still lists it. A tap reports the click
 * through didClickButton, then takeDown removes the alert at once and queues didDismiss for a
 * later main run loop turn; a subclass can override either step.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace platform::ui {

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  if (cancelButtonTitle) {
    cancelIndex_ = 0;
    buttons_.push_back(std::move(*cancelButtonTitle));
  }
  for (auto& other : otherButtonTitles) buttons_.push_back(std::move(other));
}

std::optional<std::string> AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return std::nullopt;
  return buttons_[static_cast<std::size_t>(index)];
}

int AlertView::firstOtherButtonIndex() const {
  // Example: a cancel button alone gives first 1 against a count of 1, so -1; other buttons alone
  // give 0.
  const int first = cancelIndex_ == 0 ? 1 : 0;
  return first < numberOfButtons() ? first : -1;
}

// Added buttons go last, after any cancel button at index 0, so the answer is the count minus one.
int AlertView::addButtonWithTitle(std::string title) {
  buttons_.push_back(std::move(title));
  return numberOfButtons() - 1;
}

void AlertView::show() {
  if (isVisible()) return;
  // presentationWindow makes and keys a window when there is none, so showing always has one to go
  // on.
  auto window = Application::sharedApplication().presentationWindow();
  window_ = window;
  window->addAlert(shared_from_this());
}

bool AlertView::isVisible() const {
  auto window = window_.lock();
  if (!window) return false;
  const auto& alerts = window->alerts();
  return std::any_of(alerts.begin(), alerts.end(), [this](const auto& alert) { return alert.get() == this; });
}

bool AlertView::tapButton(int index) {
  if (!isVisible() || index < 0 || index >= numberOfButtons()) return false;
  // The strong reference keeps the alert alive through the click report and takeDown, even if the
  // delegate releases it.
  auto self = shared_from_this();
  didClickButton(index);
  takeDown(index);
  return true;
}

bool AlertView::tapButton(std::string_view title) {
  const auto found = std::find(buttons_.begin(), buttons_.end(), title);
  return found != buttons_.end() && tapButton(static_cast<int>(found - buttons_.begin()));
}

void AlertView::dismissWithClickedButtonIndex(int index, bool /*animated*/) {
  if (isVisible()) takeDown(index);
}

void AlertView::takeDown(int index) {
  // The delegate (a clicked handler, say) may have taken it down already.
  if (!isVisible()) return;
  auto self = shared_from_this();
  if (auto window = window_.lock()) window->removeAlert(*this);
  window_.reset();
  // Gone from the screen now; the dismissal is reported once it has finished going.
  foundation::RunLoop::main().performOnMainThread([self, index] { self->didDismiss(index); });
}

void AlertView::didClickButton(int index) {
  if (auto delegate = this->delegate()) delegate->clickedButtonAtIndex(*this, index);
}

// This runs a turn later, so the delegate is looked up as it is then and may have gone.
void AlertView::didDismiss(int index) {
  if (auto delegate = this->delegate()) delegate->didDismissWithButtonIndex(*this, index);
}

}  // namespace platform::ui
