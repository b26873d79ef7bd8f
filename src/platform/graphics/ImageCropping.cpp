/*
 * Cuts a stored RGBA picture down to a rectangle: pixelRectInPicture turns a rectangle of real
 * coordinates into whole pixel bounds clipped to the picture, and imageWithImageInRect copies the
 * rows inside those bounds into a new image.
 */
#include "platform/graphics/ImageCropping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::graphics {

std::optional<PixelRect> pixelRectInPicture(const Rect& rect, std::size_t width, std::size_t height) {
  double minX = rect.origin.x;
  double minY = rect.origin.y;
  double maxX = rect.origin.x + rect.size.width;
  double maxY = rect.origin.y + rect.size.height;
  // Catches NaN, infinite edges and an origin plus size that overflows to infinity.
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) return std::nullopt;
  // A negative size counts back from the origin: x 5 with width -3 spans 2 to 5.
  if (minX > maxX) std::swap(minX, maxX);
  if (minY > maxY) std::swap(minY, maxY);
  // A rectangle without area cuts nothing, wherever it lies.
  if (minX == maxX || minY == maxY) return std::nullopt;

  // Edges move outwards and are then clipped: x 1.5 to 3.2 becomes pixels 1 to 4, three wide.
  const double left = std::max(std::floor(minX), 0.0);
  const double top = std::max(std::floor(minY), 0.0);
  const double right = std::min(std::ceil(maxX), static_cast<double>(width));
  const double bottom = std::min(std::ceil(maxY), static_cast<double>(height));
  // A rectangle lying wholly off the picture ends up with left at or past right.
  if (left >= right || top >= bottom) return std::nullopt;
  const auto x = static_cast<std::size_t>(left);
  const auto y = static_cast<std::size_t>(top);
  return PixelRect{x, y, static_cast<std::size_t>(right) - x, static_cast<std::size_t>(bottom) - y};
}

std::optional<Image> imageWithImageInRect(const Image& image, const Rect& rect) {
  const auto cut = pixelRectInPicture(rect, static_cast<std::size_t>(image.width()),
                                      static_cast<std::size_t>(image.height()));
  if (!cut) return std::nullopt;
  // Rows are taken as width × 4 bytes apart, with no padding between them.
  const auto stride = static_cast<std::size_t>(image.width()) * 4;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(cut->width * cut->height * 4);
  for (std::size_t y = cut->y; y < cut->y + cut->height; ++y) {
    // Row y of the cut starts x × 4 bytes into row y of the picture.
    const auto row = image.rgba().begin() + static_cast<std::ptrdiff_t>(y * stride + cut->x * 4);
    rgba.insert(rgba.end(), row, row + static_cast<std::ptrdiff_t>(cut->width * 4));
  }
  return Image(static_cast<int>(cut->width), static_cast<int>(cut->height), std::move(rgba));
}

}  // namespace platform::graphics
