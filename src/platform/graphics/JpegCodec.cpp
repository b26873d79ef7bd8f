#include "platform/graphics/JpegCodec.h"

// jpeglib.h expects FILE and size_t to be declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>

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

// Owns the decompressor. A zeroed struct has no memory manager yet, which
// jpeg_destroy_decompress accepts, so the destructor is safe even if creation failed.
class Decompressor {
 public:
  Decompressor() {
    info_.err = jpeg_std_error(&errors_.manager);
    errors_.manager.error_exit = jumpBack;
    errors_.manager.emit_message = onMessage;
    errors_.manager.output_message = ignoreOutput;
  }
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
  if (width == 0 || height == 0 || width * height > kMaxPixels || info.output_components != 4) return std::nullopt;

  const Orientation orientation = orientationFromMarkers(info.marker_list);
  std::vector<std::uint8_t> rgba(width * height * 4);
  if (!readPixels(info, jpeg.errors(), rgba.data(), width * 4)) return std::nullopt;
  return Image(static_cast<int>(width), static_cast<int>(height), std::move(rgba), orientation);
}

}  // namespace platform::graphics
