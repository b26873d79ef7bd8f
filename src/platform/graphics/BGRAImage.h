#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/Image.h"

namespace platform::graphics {

// Whether width × height BGRA pixels in rows of bytesPerRow bytes fit in `size` bytes (the
// last row needs only its pixels, not the padding after them) and make a picture no larger
// than any decoded one may be.
bool bgraPixelsFit(std::size_t width, std::size_t height, std::size_t bytesPerRow, std::size_t size);

// A picture of width × height pixels read from rows of bytesPerRow bytes, each pixel blue,
// green, red and a fourth byte that is ignored: what a bitmap context over a camera frame
// gives (32-bit little-endian, alpha first and skipped). The picture is opaque.
// None when the sizes do not fit the bytes (no pixels, rows shorter than 4 × width, fewer
// bytes than the rows need) or the picture would be larger than any decoded one may be.
std::optional<Image> imageFromBGRA(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                   std::span<const std::uint8_t> bytes);

}  // namespace platform::graphics
