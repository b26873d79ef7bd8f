#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/Image.h"

namespace platform::graphics {

// JPEG pictures through libjpeg. Colour and grey pictures decode to RGBA with alpha 255;
// the orientation comes from the EXIF segment and is Up when there is none or it cannot
// be read. CMYK pictures, broken or cut-off data and pictures of more than 100
// megapixels give none.
class JpegCodec {
 public:
  static std::optional<Image> decode(std::span<const std::uint8_t> bytes);

  // The largest picture decoded, in pixels; checked from the header before any pixel
  // memory is taken.
  static constexpr std::uint64_t kMaxPixels = 100'000'000;
};

}  // namespace platform::graphics
