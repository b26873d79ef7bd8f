/*
 * Turns a picture a quarter or a half by drawing it through a transformed bitmap context.
 * Antialiasing and interpolation are off, so each output pixel takes one source pixel's value
 * instead of a blend.
 */
#include "mendaro/scan/ImageRotation.h"

#include <numbers>

#include "platform/graphics/BitmapContext.h"

namespace mendaro {
namespace {

using platform::graphics::BitmapContext;

// A bitmap of the kind both turns draw into: y up, no smoothing of edges or pixels.
BitmapContext turningContext(int width, int height) {
  BitmapContext context(width, height, BitmapContext::Origin::BottomLeft);
  context.setShouldAntialias(false);
  context.setInterpolationQuality(platform::graphics::InterpolationQuality::None);
  return context;
}

bool isEmpty(const platform::graphics::Image& image) {
  const auto size = image.size();
  // Written as a negation so that a NaN size also counts as empty.
  return !(size.width >= 1 && size.height >= 1);
}

}  // namespace

std::shared_ptr<platform::graphics::Image> CGImageRotated90(const platform::graphics::Image& image) {
  if (isEmpty(image)) return nullptr;
  const auto size = image.size();
  // The box around the turned picture.
  const double width = size.height;
  const double height = size.width;
  // The bitmap's size is truncated to whole pixels, while the transform below uses the unrounded
  // values.
  auto context = turningContext(static_cast<int>(width), static_cast<int>(height));
  // Example for a 100 × 40 picture: the box is 40 × 100, the scale is (0.4, 1), the space moves up
  // 100 and turns by -π/2, and the picture is drawn over (0, 0, 40, 100) of that space.
  context.scale(width / height, 1);
  context.translate(0, height);
  context.rotate(-std::numbers::pi / 2);
  context.drawImage(image, {{0, 0}, {width, height}});
  return context.makeImage();
}

std::shared_ptr<platform::graphics::Image> CGImageRotated180(const platform::graphics::Image& image) {
  if (isEmpty(image)) return nullptr;
  const auto size = image.size();
  auto context = turningContext(static_cast<int>(size.width), static_cast<int>(size.height));
  // Moving to the centre, turning and moving back turns the picture about its centre, so it lands
  // on the same w × h box.
  context.translate(size.width / 2, size.height / 2);
  context.rotate(std::numbers::pi);
  context.translate(-size.width / 2, -size.height / 2);
  context.drawImage(image, {{0, 0}, size});
  return context.makeImage();
}

}  // namespace mendaro
