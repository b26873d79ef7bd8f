#pragma once

#include <memory>
#include <utility>

#include "platform/media/PixelBuffer.h"

namespace platform::media {

// One frame as a capture output hands it on: its pixel buffer.
class SampleBuffer {
 public:
  explicit SampleBuffer(std::shared_ptr<PixelBuffer> imageBuffer) : imageBuffer_(std::move(imageBuffer)) {}

  // The frame's pixels; null for a buffer that holds none.
  const std::shared_ptr<PixelBuffer>& imageBuffer() const { return imageBuffer_; }

 private:
  std::shared_ptr<PixelBuffer> imageBuffer_;
};

}  // namespace platform::media
