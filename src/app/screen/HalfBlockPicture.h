#pragma once

#include <string>
#include <vector>

namespace platform::graphics {
class Image;
}

namespace korvix::app {

// A picture a person looks at rather than reads about (the QR code above all), drawn on
// the terminal so that a phone can scan it there: the picture is cut into square modules,
// each light or dark at mid grey, and each character cell holds two rows of them as a
// Unicode half block. The whole picture is drawn, so the QR code's quiet zone is too.
//
// Light modules are drawn with the block characters, dark ones are left blank. On a
// terminal with light text on a dark background the code therefore shows as printed (dark
// modules on light, light quiet zone round it); on one with dark text on a light
// background it shows with its colours swapped, which phone readers also accept.
class HalfBlockPicture {
 public:
  // At most this many modules across and down; a finer picture is sampled more coarsely.
  static constexpr int kMaximumModules = 200;

  // The picture's lines, top to bottom; none for an empty picture. The module size is the
  // shortest run of light or dark pixels inside a row or column (the QR writer's modules
  // are 3 pixels square). A last module row of its own gets a light lower half.
  static std::vector<std::string> draw(const platform::graphics::Image& image);

  // The module size `draw` uses for `image`, in pixels, before any coarser sampling.
  static int moduleSize(const platform::graphics::Image& image);

  static constexpr const char* kBothLight = "\u2588";   // █
  static constexpr const char* kUpperLight = "\u2580";  // ▀
  static constexpr const char* kLowerLight = "\u2584";  // ▄
  static constexpr const char* kBothDark = " ";
};

}  // namespace korvix::app
