#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/Image.h"

namespace platform::graphics {

// JPEG pictures through libjpeg. Colour and grey pictures decode to RGBA with alpha 255;
// the orientation comes from the EXIF segment and is Up when there is none or it cannot
// be read. CMYK pictures, broken or cut-off data and sizes that DecodeLimits refuses
// give none.
class JpegCodec {
 public:
  static std::optional<Image> decode(std::span<const std::uint8_t> bytes);

  // The picture as it is shown, turned upright (no EXIF orientation is written), in
  // baseline JPEG at `quality` 0 to 1 (libjpeg's 0 to 100; outside values are clamped).
  // Alpha is dropped. None for a picture without pixels or one too large for JPEG
  // (more than 65500 pixels a side).
  static std::optional<std::vector<std::uint8_t>> encode(const Image& image, double quality);
};

}  // namespace platform::graphics
