#pragma once

#include <memory>
#include <string>

#include "mendaro/results/actions/ResultAction.h"

namespace mendaro {

// An action that can ask first: with confirmation it shows an alert with its own texts,
// a Cancel button that leaves everything as it was, and a button that runs the action
// once the alert has gone; without, it runs at once.
class ConfirmingAction : public ResultAction {
 public:
  virtual std::string alertTitle() const = 0;
  virtual std::string alertMessage() const = 0;
  virtual std::string alertButtonTitle() const = 0;

  void performActionWithController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                   bool shouldConfirm) override;

 protected:
  // The deed itself, run from the controller's screen.
  virtual void runWithController(const std::shared_ptr<platform::ui::ViewController>& controller) = 0;
};

}  // namespace mendaro
