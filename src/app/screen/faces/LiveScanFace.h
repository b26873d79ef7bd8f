#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class BarButtonItem;
class ViewController;
}  // namespace platform::ui

namespace korvix::app {

class VisibleScreen;

// The live scan screen as the korvix command shows and drives it.

// Lines of what the screen shows over the camera, for the screen's text:
//
//   camera: running                          or "camera: no camera", "camera: stopped"
//   crop square 240 × 240 at (40, 110)
//   guide line at x = 160                    one-dimensional mode only
//   marks: (175.5, 200), (260, 190)          the decoder's points, in the view's points
//   last frame: no code                      the last frame decoded held none
//   overlay tinted                           once a code has been read
//   torch: off                               when the screen has a torch button
//
// Nothing for any other screen.
void addLiveScanLines(platform::ui::ViewController& screen, std::vector<std::string>& lines);

// The name a bar button of `screen` goes by when the screen gives it one ("Torch" for the
// live scan screen's torch button); none otherwise.
std::optional<std::string> liveScanBarLabel(platform::ui::ViewController& screen,
                                            const platform::ui::BarButtonItem& item);

// `camera FILE`: the camera sees the picture in the file, and the turns that are due run,
// so its frame is decoded and the outcome delivered. A picture of the frame's size is the
// whole frame; any other is seen as a person aims the phone at it, filling the live scan
// screen's crop square (the whole frame on another screen). None when done, else why not.
std::optional<std::string> showToCamera(const VisibleScreen& screen, const std::string& file);

}  // namespace korvix::app
