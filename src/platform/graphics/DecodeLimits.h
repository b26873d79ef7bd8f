#pragma once

#include <cstdint>
#include <string_view>

namespace platform::graphics {

// What a picture file may ask for, checked from its header before any pixel memory is
// taken: a file is outside input, and a few bytes of it must not claim gigabytes.
class DecodeLimits {
 public:
  // The most pixels a decoded picture may have: 400 MB as RGBA.
  static constexpr std::uint64_t kMaxPixels = 100'000'000;

  // True when a picture of width × height pixels may be decoded from a file of
  // `fileBytes`: at most kMaxPixels, and no more than `mostPixelsInFile`, the most that
  // the format can fit in that many bytes. Otherwise logs the refusal, naming the format.
  static bool allow(std::string_view format, std::uint64_t width, std::uint64_t height, std::uint64_t fileBytes,
                    std::uint64_t mostPixelsInFile);
};

}  // namespace platform::graphics
