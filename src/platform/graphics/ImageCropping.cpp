#include "platform/graphics/ImageCropping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::graphics {

std::optional<Image> imageWithImageInRect(const Image& image, const Rect& rect) {
  double minX = rect.origin.x;
  double minY = rect.origin.y;
  double maxX = rect.origin.x + rect.size.width;
  double maxY = rect.origin.y + rect.size.height;
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) return std::nullopt;
  // A negative width or height counts from the other edge.
  if (minX > maxX) std::swap(minX, maxX);
  if (minY > maxY) std::swap(minY, maxY);
  // A rectangle without area cuts nothing, wherever it lies.
  if (minX == maxX || minY == maxY) return std::nullopt;

  const double left = std::max(std::floor(minX), 0.0);
  const double top = std::max(std::floor(minY), 0.0);
  const double right = std::min(std::ceil(maxX), static_cast<double>(image.width()));
  const double bottom = std::min(std::ceil(maxY), static_cast<double>(image.height()));
  if (left >= right || top >= bottom) return std::nullopt;

  const auto x0 = static_cast<std::size_t>(left);
  const auto y0 = static_cast<std::size_t>(top);
  const auto width = static_cast<std::size_t>(right) - x0;
  const auto height = static_cast<std::size_t>(bottom) - y0;
  const auto stride = static_cast<std::size_t>(image.width()) * 4;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(width * height * 4);
  for (std::size_t y = y0; y < y0 + height; ++y) {
    const auto row = image.rgba().begin() + static_cast<std::ptrdiff_t>(y * stride + x0 * 4);
    rgba.insert(rgba.end(), row, row + static_cast<std::ptrdiff_t>(width * 4));
  }
  return Image(static_cast<int>(width), static_cast<int>(height), std::move(rgba));
}

}  // namespace platform::graphics
