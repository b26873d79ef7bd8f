#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform::graphics {

// An 8-bit grey drawing surface without alpha, one byte per pixel, rows `bytesPerRow`
// apart, origin at the top left and y pointing down. It draws pictures the way a grey
// bitmap context does with interpolation and antialiasing off, which is what a barcode
// decoder wants from a camera frame: fast, and no invented in-between greys.
class GrayBitmapContext {
 public:
  // Starts white, padding included. bytesPerRow is at least width.
  GrayBitmapContext(int width, int height, int bytesPerRow);

  int width() const { return width_; }
  int height() const { return height_; }
  int bytesPerRow() const { return bytesPerRow_; }
  std::uint8_t* data() { return pixels_.data(); }
  const std::uint8_t* data() const { return pixels_.data(); }

  // Draws the picture as displayed (orientation applied) stretched over `rect`, in this
  // bitmap's pixels. Each pixel whose centre lies in `rect` takes the picture's pixel
  // under that centre, as luminance (0.299 R + 0.587 G + 0.114 B, rounded) over white by
  // its alpha. The rect may reach outside the bitmap; pixels outside it, and the padding
  // at the end of each row, are left alone.
  void drawImage(const Image& image, const Rect& rect);

  // A copy of the bitmap, grey in R, G and B with alpha 255, orientation Up.
  std::shared_ptr<Image> makeImage() const;

 private:
  int width_;
  int height_;
  int bytesPerRow_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace platform::graphics
