#pragma once

namespace platform::graphics {

// Where the lines of a text stand across the width they are given.
enum class TextAlignment { Left, Center, Right };

}  // namespace platform::graphics
