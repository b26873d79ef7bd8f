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

std::optional<Image> pictureOfFrame(const platform::media::SampleBuffer& frame) {
  const auto& buffer = frame.imageBuffer();
  if (!buffer || buffer->pixelFormatType() != platform::media::kCVPixelFormatType_32BGRA) return std::nullopt;
  const BaseAddressLock lock(*buffer);
  const std::uint8_t* base = buffer->baseAddress();
  if (!base) return std::nullopt;
  // The sizes are the frame's word; the bytes are what it really holds.
  return platform::graphics::imageFromBGRA(buffer->width(), buffer->height(), buffer->bytesPerRow(),
                                           std::span(base, buffer->dataSize()));
}

std::shared_ptr<const Image> cutOfFrame(const Image& picture, const Rect& rect) {
  auto cut = platform::graphics::imageWithImageInRect(picture, rect);
  if (!cut) return nullptr;
  return std::make_shared<const Image>(std::move(*cut));
}

std::shared_ptr<const Image> centredCutOfFrame(const Image& picture, double width, double height) {
  return cutOfFrame(picture, {{(picture.width() - width) * 0.5, (picture.height() - height) * 0.5}, {width, height}});
}

}  // namespace mendaro
