#pragma once

namespace platform::graphics {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;
  bool operator==(const Rect&) const = default;

  // Whether `point` lies inside: the minimum edges belong to the rectangle, the maximum
  // edges to its neighbours, so that rectangles side by side never share a point. An empty
  // rectangle contains nothing.
  constexpr bool contains(const Point& point) const {
    return point.x >= origin.x && point.x < origin.x + size.width && point.y >= origin.y &&
           point.y < origin.y + size.height;
  }
};

}  // namespace platform::graphics
