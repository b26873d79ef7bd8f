/*
 * Holds a frame's pixels behind a nesting lock count that gates reading.
 */
#include "platform/media/PixelBuffer.h"

#include <utility>

namespace platform::media {

PixelBuffer::PixelBuffer(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                         std::vector<std::uint8_t> bytes, std::uint32_t pixelFormatType)
    : width_(width),
      height_(height),
      bytesPerRow_(bytesPerRow),
      bytes_(std::move(bytes)),
      pixelFormatType_(pixelFormatType) {}

bool PixelBuffer::lockBaseAddress() {
  ++locks_;
  return true;
}

bool PixelBuffer::unlockBaseAddress() {
  int locks = locks_.load();
  // Decrements only from a positive count, so racing unlocks cannot push it below zero; a failed
  // exchange reloads locks and retries.
  while (locks > 0) {
    if (locks_.compare_exchange_weak(locks, locks - 1)) return true;
  }
  return false;
}

const std::uint8_t* PixelBuffer::baseAddress() const {
  if (!isLocked() || bytes_.empty()) return nullptr;
  return bytes_.data();
}

}  // namespace platform::media
