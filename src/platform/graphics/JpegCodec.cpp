#include "platform/graphics/JpegCodec.h"

// jpeglib.h expects FILE and size_t to be declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/graphics/DecodeLimits.h"

#ifndef JCS_ALPHA_EXTENSIONS
#error "libjpeg-turbo with RGBA output (JCS_EXT_RGBA) is needed"
#endif

namespace platform::graphics {
namespace {

// --- libjpeg's error handling, turned into return values ---

// libjpeg only sees `manager`, so it must come first for the cast back to work.
struct ErrorState {
  jpeg_error_mgr manager;
  std::jmp_buf jump;

  // The manager for a decompressor's or compressor's `err`: errors and the warnings
  // that mean damage jump back to `jump` instead of exiting, and nothing is printed.
  jpeg_error_mgr* install();
};

[[noreturn]] void jumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorState*>(info->err)->jump, 1); }

// Warnings that mean pixel data ran out or could not be read are failures: libjpeg would
// carry on and fill the gap with grey. The others are tolerated, as picture viewers do:
// stray bytes between segments (which some cameras write), odd JFIF versions. Damage
// that libjpeg itself does not notice cannot be caught here.
void onMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace output
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
      jumpBack(info);
    default:
      ++info->err->num_warnings;
  }
}

// Nothing goes to stderr.
void ignoreOutput(j_common_ptr) {}

jpeg_error_mgr* ErrorState::install() {
  jpeg_std_error(&manager);
  manager.error_exit = jumpBack;
  manager.emit_message = onMessage;
  manager.output_message = ignoreOutput;
  return &manager;
}

// Owns the decompressor. A zeroed struct has no memory manager yet, which
// jpeg_destroy_decompress accepts, so the destructor is safe even if creation failed.
class Decompressor {
 public:
  Decompressor() { info_.err = errors_.install(); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  ~Decompressor() { jpeg_destroy_decompress(&info_); }

  jpeg_decompress_struct& info() { return info_; }
  ErrorState& errors() { return errors_; }

 private:
  ErrorState errors_{};
  jpeg_decompress_struct info_{};
};

// The two functions below make every libjpeg call that can fail. A failure longjmps back
// to their setjmp, so they hold nothing whose destructor the jump would skip.

// Reads the header, keeping APP1 segments for the EXIF orientation, and asks for RGBA.
bool readHeader(jpeg_decompress_struct& info, ErrorState& errors, const std::uint8_t* bytes, std::size_t size) {
  if (setjmp(errors.jump) != 0) return false;
  jpeg_create_decompress(&info);
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(&info);
  return true;
}

// Decodes into `rgba`, which holds output_height rows of `rowBytes`. Finishing reads on
// to the end marker, so a file cut anywhere fails, progressive or not.
bool readPixels(jpeg_decompress_struct& info, ErrorState& errors, std::uint8_t* rgba, std::size_t rowBytes) {
  if (setjmp(errors.jump) != 0) return false;
  if (!jpeg_start_decompress(&info)) return false;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgba + static_cast<std::size_t>(info.output_scanline) * rowBytes;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Owns the compressor and the memory libjpeg writes into, which it allocates with
// malloc and grows as it goes; whatever it holds when compression ends or fails is freed.
class Compressor {
 public:
  Compressor() { info_.err = errors_.install(); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  ~Compressor() {
    jpeg_destroy_compress(&info_);
    std::free(buffer_);
  }

  jpeg_compress_struct& info() { return info_; }
  ErrorState& errors() { return errors_; }
  unsigned char** buffer() { return &buffer_; }
  unsigned long* size() { return &size_; }

 private:
  ErrorState errors_{};
  jpeg_compress_struct info_{};
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

// Makes every libjpeg call of compression into the compressor's buffer, rows of `width`
// RGBA pixels. Like the decoding functions it holds nothing whose destructor a jump
// back to its setjmp would skip.
bool writePixels(Compressor& jpeg, const std::uint8_t* rgba, int width, int height, int quality) {
  auto& info = jpeg.info();
  if (setjmp(jpeg.errors().jump) != 0) return false;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, jpeg.buffer(), jpeg.size());
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;  // the alpha channel is passed over
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPLE*>(rgba + static_cast<std::size_t>(info.next_scanline) * rowBytes);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

// The picture as it is shown, row after row: the stored pixels turned and mirrored by
// its orientation.
std::vector<std::uint8_t> displayedPixels(const Image& image, int width, int height) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto pixel = image.displayedPixel(x, y);
      rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    }
  }
  return rgba;
}

// --- EXIF orientation: a walk through the first directory of the TIFF structure ---

// Reads whole TIFF integers in the structure's byte order; none past the end.
class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

  std::optional<std::uint32_t> u16(std::uint64_t offset) const { return read(offset, 2); }
  std::optional<std::uint32_t> u32(std::uint64_t offset) const { return read(offset, 4); }

 private:
  std::optional<std::uint32_t> read(std::uint64_t offset, std::uint64_t length) const {
    if (offset > bytes_.size() || bytes_.size() - offset < length) return std::nullopt;
    std::uint32_t value = 0;
    for (std::uint64_t i = 0; i < length; ++i) {
      const std::uint32_t byte = bytes_[offset + (bigEndian_ ? i : length - 1 - i)];
      value = (value << 8) | byte;
    }
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  bool bigEndian_;
};

Orientation orientationFromTiff(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return Orientation::Up;
  bool bigEndian = false;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
    return Orientation::Up;
  }
  const TiffReader reader(tiff, bigEndian);
  if (reader.u16(2) != 42u) return Orientation::Up;
  const auto directory = reader.u32(4);
  const auto entries = directory ? reader.u16(*directory) : std::nullopt;
  if (!entries) return Orientation::Up;

  constexpr std::uint32_t kOrientationTag = 0x0112;
  constexpr std::uint32_t kShortType = 3;
  for (std::uint32_t i = 0; i < *entries; ++i) {
    const std::uint64_t entry = std::uint64_t{*directory} + 2 + 12 * std::uint64_t{i};
    const auto tag = reader.u16(entry);
    if (!tag) break;  // the directory claims more entries than there are bytes
    if (*tag != kOrientationTag) continue;
    if (reader.u16(entry + 2) != kShortType || reader.u32(entry + 4) != 1u) return Orientation::Up;
    switch (reader.u16(entry + 8).value_or(0)) {
      case 2:
        return Orientation::UpMirrored;
      case 3:
        return Orientation::Down;
      case 4:
        return Orientation::DownMirrored;
      case 5:
        return Orientation::LeftMirrored;
      case 6:
        return Orientation::Right;
      case 7:
        return Orientation::RightMirrored;
      case 8:
        return Orientation::Left;
      default:
        return Orientation::Up;
    }
  }
  return Orientation::Up;
}

// The orientation in the first APP1 segment that is EXIF; other APP1 segments (XMP) are
// passed over.
Orientation orientationFromMarkers(jpeg_saved_marker_ptr marker) {
  static constexpr std::array<std::uint8_t, 6> kExifHeader{'E', 'x', 'i', 'f', 0, 0};
  for (; marker != nullptr; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1 || marker->data == nullptr) continue;
    const std::span<const std::uint8_t> segment(marker->data, marker->data_length);
    if (segment.size() < kExifHeader.size() || !std::equal(kExifHeader.begin(), kExifHeader.end(), segment.begin())) {
      continue;
    }
    return orientationFromTiff(segment.subspan(kExifHeader.size()));
  }
  return Orientation::Up;
}

// The most pixels `fileBytes` of JPEG can hold. Every 8 × 8 block of the picture's
// full-resolution component has its DC difference coded in a scan, in at least one bit
// of Huffman code: at most 512 pixels a byte. Flat pictures from libjpeg come to 85
// (sequential) and 250 (progressive grey), photographs to a few. Arithmetic coding,
// which cameras and editors do not write, can pack a flat picture tighter; such a file
// beyond the bound is refused all the same.
std::uint64_t mostPixelsIn(std::uint64_t fileBytes) {
  constexpr std::uint64_t kPixelsPerBit = 64;
  return fileBytes * 8 * kPixelsPerBit;
}

}  // namespace

std::optional<Image> JpegCodec::decode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  Decompressor jpeg;
  auto& info = jpeg.info();
  if (!readHeader(info, jpeg.errors(), bytes.data(), bytes.size())) return std::nullopt;

  // Grey and colour only; CMYK would need an ink model this platform does not have.
  if (info.num_components != 1 && info.num_components != 3) return std::nullopt;
  const std::uint64_t width = info.output_width;
  const std::uint64_t height = info.output_height;
  if (width == 0 || height == 0 || info.output_components != 4) return std::nullopt;
  // Before libjpeg's own buffers for the picture are taken too, in starting to decompress.
  if (!DecodeLimits::allow("JPEG", width, height, bytes.size(), mostPixelsIn(bytes.size()))) return std::nullopt;

  const Orientation orientation = orientationFromMarkers(info.marker_list);
  std::vector<std::uint8_t> rgba(width * height * 4);
  if (!readPixels(info, jpeg.errors(), rgba.data(), width * 4)) return std::nullopt;
  return Image(static_cast<int>(width), static_cast<int>(height), std::move(rgba), orientation);
}

std::optional<std::vector<std::uint8_t>> JpegCodec::encode(const Image& image, double quality) {
  if (image.width() <= 0 || image.height() <= 0) return std::nullopt;
  // No EXIF orientation is written: the pixels go out turned upright instead, so that
  // every reader shows them the same way.
  const Size shown = image.size();
  const int width = static_cast<int>(shown.width);
  const int height = static_cast<int>(shown.height);
  std::vector<std::uint8_t> turned;
  if (image.orientation() != Orientation::Up) turned = displayedPixels(image, width, height);
  const std::uint8_t* rgba = turned.empty() ? image.rgba().data() : turned.data();

  const double clamped = std::isnan(quality) ? 0.0 : std::clamp(quality, 0.0, 1.0);
  Compressor jpeg;
  if (!writePixels(jpeg, rgba, width, height, static_cast<int>(std::lround(clamped * 100)))) return std::nullopt;
  return std::vector<std::uint8_t>(*jpeg.buffer(), *jpeg.buffer() + *jpeg.size());
}

}  // namespace platform::graphics
