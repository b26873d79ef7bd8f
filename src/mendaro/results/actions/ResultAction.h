#pragma once

#include <memory>
#include <string>

namespace platform::ui {
class ViewController;
}

namespace mendaro {

// What a result offers to do: a title for its row and the deed itself, run from a
// screen with or without a confirmation alert first.
class ResultAction : public std::enable_shared_from_this<ResultAction> {
 public:
  virtual ~ResultAction() = default;

  virtual std::string title() const;
  virtual void performActionWithController(const std::shared_ptr<platform::ui::ViewController>& controller,
                                           bool shouldConfirm);
};

}  // namespace mendaro
