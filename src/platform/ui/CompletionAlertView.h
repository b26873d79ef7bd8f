#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

namespace platform::ui {

// The ready-made alert that takes handlers instead of a delegate and shows itself once
// made. After the alert has gone (on the turn after the tap), a tap on a further button
// runs the dismiss handler with that button's place among the further buttons (from 0),
// and a tap on cancel runs the cancel handler. Each runs at most once; the handlers, and
// what they hold, are released then.
class CompletionAlertView : public AlertView {
 public:
  using DismissHandler = std::function<void(int otherButtonIndex)>;
  using CancelHandler = std::function<void()>;

  CompletionAlertView(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
                      std::vector<std::string> otherButtonTitles, DismissHandler onDismiss, CancelHandler onCancel);

  static std::shared_ptr<CompletionAlertView> showAlertViewWithTitle(std::string title, std::string message,
                                                                     std::optional<std::string> cancelButtonTitle,
                                                                     std::vector<std::string> otherButtonTitles,
                                                                     DismissHandler onDismiss, CancelHandler onCancel);

 protected:
  void didDismiss(int index) override;

 private:
  DismissHandler onDismiss_;
  CancelHandler onCancel_;
};

}  // namespace platform::ui
