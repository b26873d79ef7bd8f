#pragma once

#include <optional>
#include <string>

namespace platform::graphics {

// A colour as four components from 0 to 1, or a pattern that repeats a picture.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  // A pattern colour's picture, by resource name; none for a plain colour.
  std::optional<std::string> patternImageName = std::nullopt;

  static constexpr Color white(double white, double alpha = 1) { return {white, white, white, alpha}; }
  static constexpr Color black() { return white(0); }
  static constexpr Color lightGray() { return white(2.0 / 3.0); }
  // The picture is named even when the bundle lacks it, as that is what a screen shows.
  static Color withPatternImage(std::string imageName) { return {0, 0, 0, 1, std::move(imageName)}; }

  bool operator==(const Color&) const = default;
};

}  // namespace platform::graphics
