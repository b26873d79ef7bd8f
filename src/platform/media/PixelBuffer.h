#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::media {

// The pixel formats by their four-character codes.
inline constexpr std::uint32_t kCVPixelFormatType_32BGRA = 0x42475241;  // 'BGRA'

// The pixels of one camera frame: height rows of bytesPerRow bytes, each pixel four bytes
// blue, green, red, alpha. The bytes are readable only while the base address is locked,
// as on the platform, so that a reader that forgets the lock reads nothing.
//
// A buffer holds whatever it was made with, also sizes that do not fit its bytes (a test
// can hand a reader a frame with no pixels or too short rows); dataSize() says how many
// bytes there really are.
class PixelBuffer {
 public:
  PixelBuffer(std::size_t width, std::size_t height, std::size_t bytesPerRow, std::vector<std::uint8_t> bytes,
              std::uint32_t pixelFormatType = kCVPixelFormatType_32BGRA);
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  std::size_t width() const { return width_; }
  std::size_t height() const { return height_; }
  std::size_t bytesPerRow() const { return bytesPerRow_; }
  std::size_t dataSize() const { return bytes_.size(); }
  std::uint32_t pixelFormatType() const { return pixelFormatType_; }

  // Locks nest: the bytes stay readable until each lock is undone. Unlocking a buffer that
  // is not locked answers false and changes nothing.
  bool lockBaseAddress();
  bool unlockBaseAddress();
  bool isLocked() const { return locks_.load() > 0; }

  // The first byte of the first row while locked; null otherwise.
  const std::uint8_t* baseAddress() const;

 private:
  std::size_t width_;
  std::size_t height_;
  std::size_t bytesPerRow_;
  std::vector<std::uint8_t> bytes_;
  std::uint32_t pixelFormatType_;
  std::atomic<int> locks_ = 0;
};

}  // namespace platform::media
