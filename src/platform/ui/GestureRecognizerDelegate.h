#pragma once

namespace platform::ui {

class GestureRecognizer;

// What a screen may say about its recognisers. Both questions are optional: the defaults
// are the platform's answers.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;

  // Asked when `recognizer` would leave the possible state; no makes it fail.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
  // Asked when `recognizer` and `other` both take the same touches; by default only one
  // of them may, the one nearest the touched view.
  virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer& /*recognizer*/,
                                                                  GestureRecognizer& /*other*/) {
    return false;
  }
};

}  // namespace platform::ui
