#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/graphics/Geometry.h"

namespace platform::graphics {
class Image;
}

namespace platform::media {

class PixelBuffer;

// A camera frame of width × height BGRA pixels showing `picture` as it is displayed (its
// orientation applied): unchanged when it has that size, otherwise scaled to fit the frame,
// or to fit `area` when one is given (as a camera held so that the picture fills that part
// of its view), keeping its proportions, and centred on white. Transparent parts
// show the white through. Scaling down averages the pixels each frame pixel covers, so
// fine modules stay readable; the work is bounded by the picture's pixels and the frame's.
std::shared_ptr<PixelBuffer> pixelBufferShowingPicture(const graphics::Image& picture, std::size_t width,
                                                       std::size_t height,
                                                       std::optional<graphics::Size> area = std::nullopt);

}  // namespace platform::media
