#pragma once

#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform::graphics {

// The part of `image` inside `rect`, in stored pixels (the picture's orientation is not
// applied, and the cut is shown as stored). The rectangle is first made whole (its edges
// moved outwards to whole pixels) and then clipped to the picture; none when nothing of
// it lies on the picture, it has no area, or it is not a number.
std::optional<Image> imageWithImageInRect(const Image& image, const Rect& rect);

}  // namespace platform::graphics
