/*
 * Draws a picture into a camera frame of white BGRA pixels. It works out the largest size of the
 * picture's proportions that fits the frame or area, using integers only, and centres it. Each
 * frame pixel is the rounded average of the picture pixels it covers, each first blended over
 * white.
 */
#include "platform/media/PictureFrame.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/media/PixelBuffer.h"

namespace platform::media {
namespace {

constexpr std::size_t kBytesPerPixel = 4;

// The pixel's colour over white paper, as red, green, blue.
struct Colour {
  std::uint64_t red = 0;
  std::uint64_t green = 0;
  std::uint64_t blue = 0;
};

Colour overWhite(const graphics::Image::Pixel& pixel) {
  const std::uint64_t alpha = pixel[3];
  // Rounded blend over white; for example, channel 0 at alpha 128 gives (0 + 255·127 + 127)/255 =
  // 127.
  const auto blend = [alpha](std::uint64_t channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
  return {blend(pixel[0]), blend(pixel[1]), blend(pixel[2])};
}

void put(std::vector<std::uint8_t>& bytes, std::size_t offset, const Colour& colour) {
  // Stored blue, green, red, alpha for 32BGRA; alpha is opaque because transparency was already
  // blended into white.
  bytes[offset] = static_cast<std::uint8_t>(colour.blue);
  bytes[offset + 1] = static_cast<std::uint8_t>(colour.green);
  bytes[offset + 2] = static_cast<std::uint8_t>(colour.red);
  bytes[offset + 3] = 255;
}

}  // namespace

std::shared_ptr<PixelBuffer> pixelBufferShowingPicture(const graphics::Image& picture, std::size_t width,
                                                       std::size_t height, std::optional<graphics::Size> area) {
  const std::size_t bytesPerRow = width * kBytesPerPixel;
  std::vector<std::uint8_t> bytes(bytesPerRow * height, 255);  // white paper

  const auto shown = picture.size();
  const auto pictureWidth = static_cast<std::size_t>(shown.width);
  const auto pictureHeight = static_cast<std::size_t>(shown.height);

  // The part of the frame the picture fills, in whole pixels: at least one, at most the
  // frame. A picture of the frame's size is a whole frame whatever the area.
  const auto within = [](double wanted, std::size_t most) -> std::size_t {
    // The negated test also catches NaN; a zero-wide frame gives 0, which skips drawing below.
    if (!(wanted >= 1)) return std::min<std::size_t>(most, 1);
    return wanted >= static_cast<double>(most) ? most : static_cast<std::size_t>(wanted);
  };
  const bool wholeFrame = !area || (pictureWidth == width && pictureHeight == height);
  const std::size_t areaWidth = wholeFrame ? width : within(area->width, width);
  const std::size_t areaHeight = wholeFrame ? height : within(area->height, height);
  if (pictureWidth > 0 && pictureHeight > 0 && areaWidth > 0 && areaHeight > 0) {
    // The largest size of the picture's proportions that fits, rounded to whole pixels.
    std::size_t fitWidth = areaWidth;
    std::size_t fitHeight = areaHeight;
    // Comparing cross products picks the limiting side without division; for example, a 200×100
    // picture in a 100×100 area has 200·100 > 100·100, so fitHeight = (100·100 + 100)/200 = 50.
    if (pictureWidth * areaHeight > pictureHeight * areaWidth) {
      fitHeight =
          std::clamp<std::size_t>((pictureHeight * areaWidth + pictureWidth / 2) / pictureWidth, 1, areaHeight);
    } else {
      fitWidth =
          std::clamp<std::size_t>((pictureWidth * areaHeight + pictureHeight / 2) / pictureHeight, 1, areaWidth);
    }
    // Centred on the whole frame; fit never exceeds the area, which never exceeds the frame, so
    // the subtraction cannot wrap.
    const std::size_t left = (width - fitWidth) / 2;
    const std::size_t top = (height - fitHeight) / 2;

    for (std::size_t y = 0; y < fitHeight; ++y) {
      // The picture's rows this frame row covers: at least one.
      const std::size_t y0 = y * pictureHeight / fitHeight;
      // When enlarging, several frame rows map to one picture row, and max keeps the span at least
      // one; for example, picture height 2 and fitHeight 4 give row 1 the span 0 to max(1, 1) = 1.
      const std::size_t y1 = std::max(y0 + 1, (y + 1) * pictureHeight / fitHeight);
      for (std::size_t x = 0; x < fitWidth; ++x) {
        const std::size_t x0 = x * pictureWidth / fitWidth;
        const std::size_t x1 = std::max(x0 + 1, (x + 1) * pictureWidth / fitWidth);
        Colour sum;
        for (std::size_t py = y0; py < y1; ++py) {
          for (std::size_t px = x0; px < x1; ++px) {
            const auto colour = overWhite(picture.displayedPixel(static_cast<int>(px), static_cast<int>(py)));
            sum.red += colour.red;
            sum.green += colour.green;
            sum.blue += colour.blue;
          }
        }
        // Never zero, because each span covers at least one pixel.
        const auto count = static_cast<std::uint64_t>((y1 - y0) * (x1 - x0));
        const Colour average{(sum.red + count / 2) / count, (sum.green + count / 2) / count,
                             (sum.blue + count / 2) / count};
        put(bytes, (top + y) * bytesPerRow + (left + x) * kBytesPerPixel, average);
      }
    }
  }
  return std::make_shared<PixelBuffer>(width, height, bytesPerRow, std::move(bytes), kCVPixelFormatType_32BGRA);
}

}  // namespace platform::media
