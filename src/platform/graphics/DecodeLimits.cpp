/*
 * Checks a picture's claimed size against a fixed pixel cap and against what its file could hold,
 * and logs the reason when it refuses.
 */
#include "platform/graphics/DecodeLimits.h"

#include <string>

#include "platform/foundation/Log.h"

namespace platform::graphics {

bool DecodeLimits::allow(std::string_view format, std::uint64_t width, std::uint64_t height, std::uint64_t fileBytes,
                         std::uint64_t mostPixelsInFile) {
  // Both sides fit in 32 bits in every format, so the product cannot overflow.
  const std::uint64_t pixels = width * height;
  std::string reason;
  // The fixed cap is tested first, so a picture over both limits is logged as too large rather
  // than as too big for its file.
  if (pixels > kMaxPixels) {
    reason = "more than " + std::to_string(kMaxPixels) + " pixels";
  } else if (pixels > mostPixelsInFile) {
    reason = "more than its " + std::to_string(fileBytes) + " bytes can hold";
  } else {
    return true;
  }
  foundation::Log::write("refused a " + std::string(format) + " picture of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels: " + reason);
  return false;
}

}  // namespace platform::graphics
