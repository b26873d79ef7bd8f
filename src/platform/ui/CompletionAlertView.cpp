/*
 * Wraps `AlertView` with two handlers in place of a delegate. `didDismiss` turns the tapped index
 * into a call to the cancel handler or the dismiss handler, and releases both handlers on the
 * first dismissal.
 */
#include "platform/ui/CompletionAlertView.h"

#include <utility>

namespace platform::ui {

CompletionAlertView::CompletionAlertView(std::string title, std::string message,
                                         std::optional<std::string> cancelButtonTitle,
                                         std::vector<std::string> otherButtonTitles, DismissHandler onDismiss,
                                         CancelHandler onCancel)
    : AlertView(std::move(title), std::move(message), {}, std::move(cancelButtonTitle), std::move(otherButtonTitles)),
      onDismiss_(std::move(onDismiss)),
      onCancel_(std::move(onCancel)) {}

std::shared_ptr<CompletionAlertView> CompletionAlertView::showAlertViewWithTitle(
    std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
    std::vector<std::string> otherButtonTitles, DismissHandler onDismiss, CancelHandler onCancel) {
  auto alert =
      std::make_shared<CompletionAlertView>(std::move(title), std::move(message), std::move(cancelButtonTitle),
                                            std::move(otherButtonTitles), std::move(onDismiss), std::move(onCancel));
  // The alert is shown before it is returned; the caller keeps the pointer for as long as it needs
  // the alert.
  alert->show();
  return alert;
}

void CompletionAlertView::didDismiss(int index) {
  // Taken out first, so each runs once and its captures go when it is done.
  auto onDismiss = std::exchange(onDismiss_, nullptr);
  auto onCancel = std::exchange(onCancel_, nullptr);
  if (index == cancelButtonIndex()) {
    if (onCancel) onCancel();
  } else if (const int first = firstOtherButtonIndex(); first >= 0 && index >= first) {
    if (onDismiss) onDismiss(index - first);
  }
}

}  // namespace platform::ui
