#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// A finger held still: it begins once held long enough and ends when lifted.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
};

}  // namespace platform::ui
