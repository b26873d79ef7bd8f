#pragma once

namespace platform::ui {

// How the screen's content is turned. The values are the platform's, so code that counts
// "portrait (1)" reads the same.
enum class InterfaceOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeRight = 3,
  LandscapeLeft = 4,
};

}  // namespace platform::ui
