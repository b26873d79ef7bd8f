#include "platform/graphics/PngCodec.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstddef>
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

// The channels a stored picture needs: grey when every pixel is an opaque grey, colour
// when every pixel is opaque, colour with alpha otherwise.
int colourTypeFor(const std::vector<std::uint8_t>& rgba) {
  bool grey = true;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    if (rgba[i + 3] != 0xff) return PNG_COLOR_TYPE_RGB_ALPHA;
    grey = grey && rgba[i] == rgba[i + 1] && rgba[i] == rgba[i + 2];
  }
  return grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB;
}

int channelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
  }
}

// The encoded bytes, grown as libpng hands them over.
class Sink {
 public:
  // Room for rows that do not compress at all, so that a photo is written without the
  // buffer being moved as it grows; pages never written cost no memory.
  explicit Sink(std::size_t expected) { bytes_.reserve(expected); }

  bool append(const std::uint8_t* data, std::size_t length) noexcept {
    try {
      bytes_.insert(bytes_.end(), data, data + length);
      return true;
    } catch (...) {
      return false;
    }
  }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

void appendToSink(png_structp png, png_bytep data, std::size_t length) {
  if (!static_cast<Sink*>(png_get_io_ptr(png))->append(data, length)) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// libpng's errors end in a jump back to encodeRows; its warnings are of no use to anyone here.
[[noreturn]] void jumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Owns libpng's writing state.
class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }

  bool valid() const { return png_ != nullptr && info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// The whole write. libpng leaves it by longjmp on an error, so it holds nothing that needs
// destroying: the caller owns the state, the sink and the row buffer.
bool encodeRows(png_structp png, png_infop info, Sink* sink, const std::uint8_t* rgba, png_uint_32 width,
                png_uint_32 height, int colourType, std::uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, appendToSink, flushNothing);
  png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Measured on photos and on code pictures: the Up filter with run-length deflate
  // writes about as small as level 6 with adaptive filters, several times faster.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_strategy(png, Z_RLE);
  png_set_compression_buffer_size(png, 1 << 16);
  png_write_info(png, info);
  const std::size_t stride = std::size_t{width} * 4;
  for (png_uint_32 y = 0; y < height; ++y) {
    const std::uint8_t* source = rgba + stride * y;
    if (colourType == PNG_COLOR_TYPE_RGB_ALPHA) {
      png_write_row(png, source);
      continue;
    }
    std::uint8_t* out = row;
    for (png_uint_32 x = 0; x < width; ++x, source += 4) {
      *out++ = source[0];
      if (colourType == PNG_COLOR_TYPE_RGB) {
        *out++ = source[1];
        *out++ = source[2];
      }
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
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
  const int colourType = colourTypeFor(image.rgba());
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width()) * channelsOf(colourType));
  PngWriter writer;
  if (!writer.valid()) return std::nullopt;
  const std::size_t rowsBytes = (row.size() + 1) * static_cast<std::size_t>(image.height());
  Sink sink(rowsBytes + rowsBytes / 256 + 4096);
  if (!encodeRows(writer.png(), writer.info(), &sink, image.rgba().data(), static_cast<png_uint_32>(image.width()),
                  static_cast<png_uint_32>(image.height()), colourType, row.data())) {
    return std::nullopt;
  }
  return sink.take();
}

}  // namespace platform::graphics
