#pragma once

namespace platform::ui {
class ViewController;
}

namespace mendaro {

// Whoever presented a modal screen, asked by that screen to dismiss it.
class ModalViewControllerDelegate {
 public:
  virtual ~ModalViewControllerDelegate() = default;
  virtual void modalViewControllerWantsToBeDismissed(platform::ui::ViewController& controller) = 0;
};

}  // namespace mendaro
