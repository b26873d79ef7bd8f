#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// Two fingers moving apart (scale above 1) or together (below 1). The scale is the
// distance between them over the distance when the pinch began.
class PinchGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  float scale() const { return scale_; }
  void setScale(float scale) { scale_ = scale; }

 private:
  float scale_ = 1;
};

}  // namespace platform::ui
