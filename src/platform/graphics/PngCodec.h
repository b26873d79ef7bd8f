#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/graphics/Image.h"

namespace platform::graphics {

// PNG pictures through libpng; any colour type and bit depth decodes to RGBA.
class PngCodec {
 public:
  static std::optional<Image> decode(std::span<const std::uint8_t> bytes);
  static std::optional<Image> decodeFile(const std::filesystem::path& path);
};

}  // namespace platform::graphics
