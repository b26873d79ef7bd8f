#pragma once

#include <cmath>

#include "platform/graphics/Geometry.h"

namespace platform::graphics {

// A 2-D affine map: (x, y) goes to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  // A positive angle turns +x towards +y: clockwise on a y-down screen. Sines and cosines
  // that differ from 0 by rounding alone are taken as 0, so a quarter turn is exact.
  static AffineTransform makeRotation(double radians) {
    const auto snap = [](double value) { return std::abs(value) < 1e-12 ? 0.0 : value; };
    const double cosine = snap(std::cos(radians));
    const double sine = snap(std::sin(radians));
    return {cosine, sine, -sine, cosine, 0, 0};
  }
  static constexpr AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static constexpr AffineTransform makeTranslation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }

  constexpr bool isIdentity() const { return *this == identity(); }
  constexpr Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

  bool operator==(const AffineTransform&) const = default;
};

}  // namespace platform::graphics
