#include "platform/graphics/BGRAImage.h"

#include <utility>
#include <vector>

#include "platform/graphics/DecodeLimits.h"

namespace platform::graphics {

std::optional<Image> imageFromBGRA(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                   std::span<const std::uint8_t> bytes) {
  if (width == 0 || height == 0) return std::nullopt;
  if (width > DecodeLimits::kMaxPixels / height) return std::nullopt;
  if (bytesPerRow / 4 < width) return std::nullopt;
  // The last row needs only its pixels, not the padding after them.
  if (bytes.size() < width * 4 || (bytes.size() - width * 4) / bytesPerRow < height - 1) return std::nullopt;

  std::vector<std::uint8_t> rgba(width * height * 4);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes.data() + y * bytesPerRow;
    std::uint8_t* out = rgba.data() + y * width * 4;
    for (std::size_t x = 0; x < width; ++x, row += 4, out += 4) {
      out[0] = row[2];
      out[1] = row[1];
      out[2] = row[0];
      out[3] = 255;
    }
  }
  return Image(static_cast<int>(width), static_cast<int>(height), std::move(rgba));
}

}  // namespace platform::graphics
