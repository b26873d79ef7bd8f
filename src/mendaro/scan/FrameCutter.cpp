/*
 * Copies a rectangle out of a camera frame's BGRA pixel buffer into an image, after checking the
 * buffer's stated sizes against its byte count. cutOfFrame locks the base address through a scoped
 * lock, checks the format and sizes, clips the rectangle to whole pixels on the frame and copies
 * from the clipped rectangle's first pixel. centredCutOfFrame only works out a centred rectangle
 * and passes it on to cutOfFrame.
 */
#include "mendaro/scan/FrameCutter.h"

#include <span>

#include "platform/graphics/BGRAImage.h"
#include "platform/graphics/ImageCropping.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"

namespace mendaro {
namespace {

using platform::graphics::Image;
using platform::graphics::Rect;

// Holds a pixel buffer's base address locked for as long as it lives.
class BaseAddressLock {
 public:
  // locked_ records whether the lock succeeded, so the destructor unlocks only what it locked.
  explicit BaseAddressLock(platform::media::PixelBuffer& buffer) : buffer_(buffer), locked_(buffer.lockBaseAddress()) {}
  ~BaseAddressLock() {
    if (locked_) buffer_.unlockBaseAddress();
  }
  BaseAddressLock(const BaseAddressLock&) = delete;
  BaseAddressLock& operator=(const BaseAddressLock&) = delete;

 private:
  platform::media::PixelBuffer& buffer_;
  bool locked_;
};

}  // namespace

std::shared_ptr<const Image> cutOfFrame(const platform::media::SampleBuffer& frame, const Rect& rect) {
  const auto& buffer = frame.imageBuffer();
  if (!buffer || buffer->pixelFormatType() != platform::media::kCVPixelFormatType_32BGRA) return nullptr;
  // The lock lives until the function returns, so the copy in imageFromBGRA finishes before the
  // base address is released.
  const BaseAddressLock lock(*buffer);
  const std::uint8_t* base = buffer->baseAddress();
  // The sizes are the frame's word; the bytes are what it really holds.
  const auto width = buffer->width();
  const auto height = buffer->height();
  const auto bytesPerRow = buffer->bytesPerRow();
  // This check is what keeps the offset and span below inside the buffer: a frame that claims more
  // rows or columns than its bytes hold would otherwise send the span past its end.
  if (!base || !platform::graphics::bgraPixelsFit(width, height, bytesPerRow, buffer->dataSize())) return nullptr;
  const auto cut = platform::graphics::pixelRectInPicture(rect, width, height);
  if (!cut) return nullptr;
  // Only the cut is copied: its first pixel onwards, in the frame's own rows.
  const auto offset = cut->y * bytesPerRow + cut->x * 4;
  auto picture = platform::graphics::imageFromBGRA(cut->width, cut->height, bytesPerRow,
                                                   std::span(base + offset, buffer->dataSize() - offset));
  if (!picture) return nullptr;
  return std::make_shared<const Image>(std::move(*picture));
}

std::shared_ptr<const Image> centredCutOfFrame(const platform::media::SampleBuffer& frame, double width,
                                               double height) {
  const auto& buffer = frame.imageBuffer();
  if (!buffer) return nullptr;
  const auto frameWidth = static_cast<double>(buffer->width());
  const auto frameHeight = static_cast<double>(buffer->height());
  // Example: a 640 × 480 frame and a 200 × 100 cut give the rectangle from (220, 190). A cut
  // larger than the frame gets a negative origin, which cutOfFrame clips.
  return cutOfFrame(frame, {{(frameWidth - width) * 0.5, (frameHeight - height) * 0.5}, {width, height}});
}

}  // namespace mendaro
