#include "platform/graphics/PngCodec.h"

#include <png.h>

#include <limits>
#include <vector>

#include "platform/foundation/FileData.h"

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

}  // namespace

std::optional<Image> PngCodec::decode(std::span<const std::uint8_t> bytes) {
  PngImage png;
  if (!png_image_begin_read_from_memory(png.get(), bytes.data(), bytes.size())) return std::nullopt;
  png.get()->format = PNG_FORMAT_RGBA;
  const auto width = png.get()->width;
  const auto height = png.get()->height;
  constexpr auto kMaxSide = static_cast<png_uint_32>(std::numeric_limits<int>::max() / 4);
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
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
