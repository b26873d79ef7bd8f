#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace mendaro::testing {

// Lines are stroked one point wide with antialiasing, so a line along the whole-number
// x = i paints the columns i - 1 and i half each, in its own colour. These read a colour
// through that half cover and through the overlay's tint.
enum class Ink { None, Red, Green, White };

inline Ink inkAt(const platform::graphics::Image& picture, int x, int y) {
  const auto [r, g, b, a] = picture.pixel(x, y);
  if (a == 0) return Ink::None;
  if (r > 200 && g < 60 && b < 60) return Ink::Red;
  if (g > 200 && r < 60 && b < 60) return Ink::Green;
  if (r > 200 && g > 200 && b > 200 && a > 100) return Ink::White;
  return Ink::None;  // the tint alone, or something mixed
}

inline std::string describe(Ink ink) {
  switch (ink) {
    case Ink::Red:
      return "red";
    case Ink::Green:
      return "green";
    case Ink::White:
      return "white";
    case Ink::None:
      break;
  }
  return "none";
}

struct Spot {
  int x;
  int y;
  Ink ink;
  const char* what;
};

inline void expectInk(const platform::graphics::Image& picture, const std::vector<Spot>& spots) {
  for (const auto& spot : spots) {
    EXPECT_EQ(describe(inkAt(picture, spot.x, spot.y)), describe(spot.ink))
        << spot.what << " at (" << spot.x << ", " << spot.y << ")";
  }
}

inline int countInk(const platform::graphics::Image& picture, Ink ink) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) count += inkAt(picture, x, y) == ink ? 1 : 0;
  }
  return count;
}

}  // namespace mendaro::testing
