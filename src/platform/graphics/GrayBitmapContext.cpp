#include "platform/graphics/GrayBitmapContext.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace platform::graphics {
namespace {

// The destination pixels [first, last) along one axis whose centres p + 0.5 lie in
// [origin, origin + length), clipped to [0, limit). Clamped as doubles first, so a rect
// far outside the bitmap cannot overflow an int.
struct PixelRun {
  int first;
  int last;
  bool empty() const { return first >= last; }
};

PixelRun coveredPixels(double origin, double length, int limit) {
  const double first = std::clamp(std::ceil(origin - 0.5), 0.0, static_cast<double>(limit));
  const double last = std::clamp(std::ceil(origin + length - 0.5), 0.0, static_cast<double>(limit));
  return {static_cast<int>(first), static_cast<int>(last)};
}

// The displayed source pixel under the centre of destination pixel p along one axis.
// Multiplying before dividing keeps exact scales (3/8, 3/4) exact at pixel boundaries.
int sourcePixel(int p, double origin, double length, int sourceLength) {
  const double under = std::floor((p + 0.5 - origin) * sourceLength / length);
  return static_cast<int>(std::clamp(under, 0.0, static_cast<double>(sourceLength - 1)));
}

// Luminance with the weights 0.299, 0.587 and 0.114 in eighths of a bit's fraction
// (77, 150 and 29 of 256), composited over white and rounded. Every step stays within
// 16 bits, so that the compiler runs a row in vector code; the result is within one
// level of the exact weighting.
inline std::uint8_t greyOverWhite(const std::uint8_t* rgba) {
  const std::uint16_t luminance = static_cast<std::uint16_t>(77 * rgba[0] + 150 * rgba[1] + 29 * rgba[2] + 128) >> 8;
  const std::uint16_t alpha = rgba[3];
  // (luminance × alpha + 255 × (255 − alpha)) / 255, rounded, without a division.
  const auto blended = static_cast<std::uint16_t>(luminance * alpha + 255 * (255 - alpha) + 128);
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(blended + (blended >> 8)) >> 8);
}

}  // namespace

GrayBitmapContext::GrayBitmapContext(int width, int height, int bytesPerRow)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bytesPerRow_(std::max(bytesPerRow, width_)),
      pixels_(static_cast<std::size_t>(bytesPerRow_) * static_cast<std::size_t>(height_), 255) {
  assert(width >= 0 && height >= 0 && bytesPerRow >= width);
}

void GrayBitmapContext::drawImage(const Image& image, const Rect& rect) {
  const Size shown = image.size();
  const int sourceWidth = static_cast<int>(shown.width);
  const int sourceHeight = static_cast<int>(shown.height);
  const auto [x, y] = rect.origin;
  const auto [w, h] = rect.size;
  if (sourceWidth <= 0 || sourceHeight <= 0) return;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return;
  const PixelRun columns = coveredPixels(x, w, width_);
  const PixelRun rows = coveredPixels(y, h, height_);
  if (columns.empty() || rows.empty()) return;

  // Every orientation is affine, so a stored pixel's index is what its displayed column
  // adds plus what its displayed row adds: the columns are worked out once, then each
  // row is a plain walk.
  const auto indexOf = [storedWidth = static_cast<std::ptrdiff_t>(image.width())](Image::PixelPosition p) {
    return static_cast<std::ptrdiff_t>(p.y) * storedWidth + p.x;
  };
  const std::ptrdiff_t corner = indexOf(image.storedPosition(0, 0));
  std::vector<std::ptrdiff_t> columnOffsets;
  columnOffsets.reserve(static_cast<std::size_t>(columns.last - columns.first));
  for (int column = columns.first; column < columns.last; ++column) {
    const int shownX = sourcePixel(column, x, w, sourceWidth);
    columnOffsets.push_back(indexOf(image.storedPosition(shownX, 0)) - corner);
  }

  // A picture shown as stored and not scaled across: each row is one run of pixels,
  // which the compiler turns into vector code.
  bool contiguous = true;
  for (std::size_t i = 0; i < columnOffsets.size() && contiguous; ++i) {
    contiguous = columnOffsets[i] == columnOffsets.front() + static_cast<std::ptrdiff_t>(i);
  }

  const std::uint8_t* source = image.rgba().data();
  const auto count = static_cast<std::ptrdiff_t>(columnOffsets.size());
  for (int row = rows.first; row < rows.last; ++row) {
    const int shownY = sourcePixel(row, y, h, sourceHeight);
    const std::ptrdiff_t rowIndex = indexOf(image.storedPosition(0, shownY));
    std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(bytesPerRow_) +
                        static_cast<std::size_t>(columns.first);
    if (contiguous) {
      const std::uint8_t* __restrict in = source + (rowIndex + columnOffsets.front()) * 4;
      std::uint8_t* __restrict line = out;
      for (std::ptrdiff_t i = 0; i < count; ++i) line[i] = greyOverWhite(in + i * 4);
    } else {
      for (const std::ptrdiff_t columnOffset : columnOffsets)
        *out++ = greyOverWhite(source + (rowIndex + columnOffset) * 4);
    }
  }
}

std::shared_ptr<Image> GrayBitmapContext::makeImage() const {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  std::uint8_t* __restrict out = rgba.data();
  for (int row = 0; row < height_; ++row) {
    const std::uint8_t* __restrict line =
        pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(bytesPerRow_);
    // One 32-bit store a pixel (grey in red, green and blue, opaque), in the byte order
    // of the machine, which the compiler turns into vector code.
    for (int column = 0; column < width_; ++column, out += 4) {
      const std::uint32_t grey = line[column];
      const std::uint32_t pixel = std::endian::native == std::endian::little
                                      ? grey | grey << 8 | grey << 16 | 0xFF000000u
                                      : grey << 24 | grey << 16 | grey << 8 | 0xFFu;
      std::memcpy(out, &pixel, 4);
    }
  }
  return std::make_shared<Image>(width_, height_, std::move(rgba));
}

}  // namespace platform::graphics
