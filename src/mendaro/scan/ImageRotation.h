#pragma once

#include <memory>

#include "platform/graphics/Image.h"

namespace mendaro {

// The picture turned a quarter, into a bitmap of swapped size (a w × h picture gives an
// h × w one), drawn with antialiasing and interpolation off in a bitmap whose y axis
// points up: the space is scaled by (h / w, 1), moved up by w and turned by -π/2, and the
// picture drawn over (0, 0, h, w) of it. A square picture comes out turned clockwise (its
// top left corner at the top right). Any other is stretched across: row r of the result
// reads the picture's column (r + 1/2) × w / h from the bottom up. For a thin vertical
// band of a frame, as the one-dimensional scan cuts, that is the band's first column laid
// along every row. None for an empty picture.
std::shared_ptr<platform::graphics::Image> CGImageRotated90(const platform::graphics::Image& image);

// The picture turned a half about its centre, pixel for pixel. None for an empty picture.
std::shared_ptr<platform::graphics::Image> CGImageRotated180(const platform::graphics::Image& image);

}  // namespace mendaro
