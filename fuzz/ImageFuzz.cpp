// PNG and JPEG pictures from the album, the pasteboard, a camera or a stored scan.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::foundation::Log::Capture quiet;
  const auto image = platform::graphics::Image::imageWithData(std::span(data, size));
  if (!image || image->width() == 0 || image->height() == 0) return 0;
  // The corners as shown: the orientation is honoured.
  const auto shown = image->size();
  (void)image->displayedPixel(0, 0);
  (void)image->displayedPixel(static_cast<int>(shown.width) - 1, static_cast<int>(shown.height) - 1);
  return 0;
}
