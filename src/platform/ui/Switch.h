#pragma once

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace platform::ui {

// An on/off switch. A person's toggle flips it and sends the value-changed action;
// setting it from code sends nothing.
class Switch : public View {
 public:
  using Action = std::function<void(Switch&)>;

  // The platform's switch size.
  static constexpr Size kSize{94, 27};

  explicit Switch(Rect frame = {});

  // An action that calls `method` on `target` while the target is alive, without keeping it.
  template <typename T>
  static Action action(const std::shared_ptr<T>& target, void (T::*method)(Switch&)) {
    return [weak = std::weak_ptr<T>(target), method](Switch& control) {
      if (auto strong = weak.lock()) ((*strong).*method)(control);
    };
  }

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // The value-changed action; one at a time.
  const Action& valueChangedAction() const { return action_; }
  void setValueChangedAction(Action action) { action_ = std::move(action); }

  // A person's toggle: flips the switch and sends the action. Answers whether it could: a
  // disabled or hidden switch takes no touches.
  bool toggle();

 private:
  bool on_ = false;
  bool enabled_ = true;
  Action action_;
};

}  // namespace platform::ui
