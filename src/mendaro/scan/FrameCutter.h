#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform::media {
class SampleBuffer;
}

namespace mendaro {

// The road of a camera frame to the picture a scan screen decodes: the frame's pixels
// copied out once, while its pixel buffer is locked, then the part of them to decode cut
// out. Frames come from outside, so every size is checked against the bytes there are.

// The frame as a colour picture. None, and the frame is dropped, when it has no pixel
// buffer or no pixels, is not BGRA, has rows shorter than 4 × width bytes, or holds
// fewer bytes than its rows need.
std::optional<platform::graphics::Image> pictureOfFrame(const platform::media::SampleBuffer& frame);

// What of `rect` lies on the picture, its edges moved out to whole pixels; none when
// nothing of it does. A rectangle that reaches past the frame gives the smaller picture,
// so the caller decodes that picture's own rectangle.
std::shared_ptr<const platform::graphics::Image> cutOfFrame(const platform::graphics::Image& picture,
                                                            const platform::graphics::Rect& rect);

// The width × height rectangle centred on the picture, cut as above.
std::shared_ptr<const platform::graphics::Image> centredCutOfFrame(const platform::graphics::Image& picture,
                                                                   double width, double height);

}  // namespace mendaro
