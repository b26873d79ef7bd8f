#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {
class Window;
}

namespace korvix::app {

struct Gesture;

// Carries out the korvix command's gestures on a window as a person's touches would. A
// gesture that does not fit what is on screen changes nothing and answers a one-line
// reason. Gestures do not run the run loop: what a tap queues happens on `wait`.
class GestureInterpreter {
 public:
  // None: the application's key window at the time of each gesture.
  explicit GestureInterpreter(std::shared_ptr<platform::ui::Window> window = nullptr);

  // None when the gesture was carried out (blank lines and comments included), else why not.
  std::optional<std::string> apply(std::string_view line);

  // Whether `quit` was given.
  bool quitRequested() const { return quit_; }

  // The name the command goes by when it hands a link over (`link`).
  static constexpr const char* kSourceApplication = "korvix";

 private:
  std::optional<std::string> perform(const Gesture& gesture, platform::ui::Window& window);

  std::shared_ptr<platform::ui::Window> window_;
  bool quit_ = false;
};

}  // namespace korvix::app
