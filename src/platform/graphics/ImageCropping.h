#pragma once

#include <cstddef>
#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform::graphics {

// A rectangle of whole pixels.
struct PixelRect {
  std::size_t x = 0;
  std::size_t y = 0;
  std::size_t width = 0;
  std::size_t height = 0;
  bool operator==(const PixelRect&) const = default;
};

// `rect` made whole (its edges moved outwards to whole pixels) and clipped to a picture of
// width × height pixels; none when nothing of it lies on the picture, it has no area, or it
// is not a number. A negative width or height counts from the other edge.
std::optional<PixelRect> pixelRectInPicture(const Rect& rect, std::size_t width, std::size_t height);

// The part of `image` inside `rect`, in stored pixels (the picture's orientation is not
// applied, and the cut is shown as stored). The rectangle is first made whole (its edges
// moved outwards to whole pixels) and then clipped to the picture; none when nothing of
// it lies on the picture, it has no area, or it is not a number.
std::optional<Image> imageWithImageInRect(const Image& image, const Rect& rect);

}  // namespace platform::graphics
