#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/Image.h"

namespace platform::graphics {

// PNG pictures through libpng; any colour type and bit depth decodes to RGBA. A picture
// encodes at 8 bits a sample with no more channels than its pixels need: grey when all
// are opaque greys, RGB when all are opaque, RGBA otherwise. Sizes that DecodeLimits
// refuses give none.
class PngCodec {
 public:
  static std::optional<Image> decode(std::span<const std::uint8_t> bytes);
  static std::optional<Image> decodeFile(const std::filesystem::path& path);
  // None for a picture without pixels.
  static std::optional<std::vector<std::uint8_t>> encode(const Image& image);
};

}  // namespace platform::graphics
