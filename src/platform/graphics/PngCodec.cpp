#include "platform/graphics/PngCodec.h"

#include <png.h>

#include <vector>

#include "platform/foundation/FileData.h"
#include "platform/graphics/DecodeLimits.h"

namespace platform::graphics {
namespace {

// Owns the state of libpng's simplified interface.
class PngImage {
 public:
  PngImage() { image_.version = PNG_IMAGE_VERSION; }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage() { png_image_free(&image_); }

  png_image* get() { return &image_; }

 private:
  png_image image_{};
};

// The most pixels `fileBytes` of PNG can hold. Deflate makes at most 1032 bytes of one
// (a 258-byte copy in two bits), and a pixel takes at least one bit of the inflated rows
// in a palette or grey picture, 24 in a colour one, twice that at 16 bits a sample. The
// alpha flag is left out: a transparency chunk sets it too, without adding to the rows.
std::uint64_t mostPixelsIn(std::uint64_t fileBytes, png_uint_32 format) {
  constexpr std::uint64_t kDeflateRatio = 1032;
  std::uint64_t bitsPerPixel = 1;
  if ((format & PNG_FORMAT_FLAG_COLORMAP) == 0) {
    if ((format & PNG_FORMAT_FLAG_COLOR) != 0) bitsPerPixel = 24;
    if ((format & PNG_FORMAT_FLAG_LINEAR) != 0) bitsPerPixel = (format & PNG_FORMAT_FLAG_COLOR) != 0 ? 48 : 16;
  }
  return fileBytes * kDeflateRatio * 8 / bitsPerPixel;
}

}  // namespace

std::optional<Image> PngCodec::decode(std::span<const std::uint8_t> bytes) {
  PngImage png;
  if (!png_image_begin_read_from_memory(png.get(), bytes.data(), bytes.size())) return std::nullopt;
  const auto width = png.get()->width;
  const auto height = png.get()->height;
  if (width == 0 || height == 0) return std::nullopt;
  if (!DecodeLimits::allow("PNG", width, height, bytes.size(), mostPixelsIn(bytes.size(), png.get()->format))) {
    return std::nullopt;
  }
  png.get()->format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(*png.get()));
  if (!png_image_finish_read(png.get(), nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
  return Image(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

std::optional<Image> PngCodec::decodeFile(const std::filesystem::path& path) {
  const auto bytes = foundation::dataWithContentsOfFile(path);
  if (!bytes) return std::nullopt;
  return decode(*bytes);
}

std::optional<std::vector<std::uint8_t>> PngCodec::encode(const Image& image) {
  if (image.width() <= 0 || image.height() <= 0) return std::nullopt;
  PngImage png;
  png.get()->width = static_cast<png_uint_32>(image.width());
  png.get()->height = static_cast<png_uint_32>(image.height());
  png.get()->format = PNG_FORMAT_RGBA;
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(png.get(), nullptr, &size, 0, image.rgba().data(), 0, nullptr)) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(png.get(), bytes.data(), &size, 0, image.rgba().data(), 0, nullptr)) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace platform::graphics
