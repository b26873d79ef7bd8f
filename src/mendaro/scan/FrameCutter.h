#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform::media {
class SampleBuffer;
}

namespace mendaro {

// The road of a camera frame to the picture a scan screen decodes: the part of the frame
// to decode copied out once, while its pixel buffer is locked, as a colour picture. Frames
// come from outside, so every size is checked against the bytes there are.

// The part `rect` (in frame pixels) of the frame. None, and the frame is dropped, when it
// has no pixel buffer or no pixels, is not BGRA, has rows shorter than 4 × width bytes or
// holds fewer bytes than its rows need; none too when nothing of `rect` lies on it. What
// reaches past the frame is cut off (the edges moved out to whole pixels first), so the
// caller decodes the smaller picture's own rectangle.
std::shared_ptr<const platform::graphics::Image> cutOfFrame(const platform::media::SampleBuffer& frame,
                                                            const platform::graphics::Rect& rect);

// The width × height rectangle centred on the frame, cut as above.
std::shared_ptr<const platform::graphics::Image> centredCutOfFrame(const platform::media::SampleBuffer& frame,
                                                                   double width, double height);

}  // namespace mendaro
