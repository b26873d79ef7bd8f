#pragma once

#include "platform/graphics/Geometry.h"

namespace platform::ui {

// The phone's display. There is one, 320 × 480 points, portrait; a window made without
// a frame covers it.
class Screen {
 public:
  static const Screen& mainScreen() {
    static const Screen screen;
    return screen;
  }

  graphics::Rect bounds() const { return {{0, 0}, {320, 480}}; }
};

}  // namespace platform::ui
