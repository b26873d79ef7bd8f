#pragma once

namespace platform::graphics {

// A colour as four components from 0 to 1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  static constexpr Color white(double white, double alpha = 1) { return {white, white, white, alpha}; }
  static constexpr Color black() { return white(0); }
  static constexpr Color lightGray() { return white(2.0 / 3.0); }

  bool operator==(const Color&) const = default;
};

}  // namespace platform::graphics
