#pragma once

#include <memory>

namespace platform::ui {

class ViewController;

// One change of what is on screen, as the application recorded it: a push or pop on a
// navigation controller, or a modal presentation or dismissal by a presenter. Kept weakly,
// so that recording a screen does not keep it alive.
struct Transition {
  enum class Kind { Push, Pop, Present, Dismiss };

  Kind kind;
  // The navigation controller, or the presenter.
  std::weak_ptr<ViewController> container;
  // The screen pushed, popped (the one that was on top), presented or dismissed.
  std::weak_ptr<ViewController> controller;
  bool animated = false;
};

}  // namespace platform::ui
