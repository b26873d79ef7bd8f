#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// A tap of one finger, recognised when a person taps exactly the number of times asked.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  int numberOfTapsRequired() const { return numberOfTapsRequired_; }
  void setNumberOfTapsRequired(int taps) { numberOfTapsRequired_ = taps; }

 private:
  int numberOfTapsRequired_ = 1;
};

}  // namespace platform::ui
