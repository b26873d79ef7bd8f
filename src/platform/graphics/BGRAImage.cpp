/*
 * Checks a BGRA frame's sizes against its buffer and the decode limit, then copies it into an
 * opaque RGBA Image.
 */
#include "platform/graphics/BGRAImage.h"

#include <utility>
#include <vector>

#include "platform/graphics/DecodeLimits.h"

namespace platform::graphics {

bool bgraPixelsFit(std::size_t width, std::size_t height, std::size_t bytesPerRow, std::size_t size) {
  if (width == 0 || height == 0) return false;
  // Dividing instead of multiplying keeps width × height from overflowing.
  if (width > DecodeLimits::kMaxPixels / height) return false;
  // Rows must hold 4 × width bytes. This also keeps width * 4 from overflowing and makes
  // bytesPerRow at least 4, so the division below is never by zero.
  if (bytesPerRow / 4 < width) return false;
  // The first height - 1 rows take full strides and the last takes only its pixels. For example, 2
  // × 3 pixels in 12-byte rows need 12 × 2 + 8 = 32 bytes.
  return size >= width * 4 && (size - width * 4) / bytesPerRow >= height - 1;
}

std::optional<Image> imageFromBGRA(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                   std::span<const std::uint8_t> bytes) {
  if (!bgraPixelsFit(width, height, bytesPerRow, bytes.size())) return std::nullopt;

  std::vector<std::uint8_t> rgba(width * height * 4);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes.data() + y * bytesPerRow;
    std::uint8_t* out = rgba.data() + y * width * 4;
    for (std::size_t x = 0; x < width; ++x, row += 4, out += 4) {
      // Blue and red swap places, the fourth byte is dropped and alpha is set to 255.
      out[0] = row[2];
      out[1] = row[1];
      out[2] = row[0];
      out[3] = 255;
    }
  }
  return Image(static_cast<int>(width), static_cast<int>(height), std::move(rgba));
}

}  // namespace platform::graphics
