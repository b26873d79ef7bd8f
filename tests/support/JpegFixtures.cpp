/*
 * Builds JPEG test data in memory. `compress` runs libjpeg over a raster to give a baseline or
 * progressive file. `withSegment` splices a marker segment in right after the start-of-image
 * marker. `exifPayload` writes an EXIF block in the requested byte order, with an adjustable
 * header and orientation entry, ready to be spliced in.
 */
#include "JpegFixtures.h"

// jpeglib.h expects FILE and size_t to be declared before it.
#include <jpeglib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace korvix::testing {

Bytes compress(const Raster& raster, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates `buffer` and sets `size` when compression finishes; the bytes are copied out
  // before the buffer is released with `free`.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(raster.width);
  info.image_height = static_cast<JDIMENSION>(raster.height);
  info.input_components = raster.components;
  // Any component count other than 1 or 3 is compressed as CMYK.
  info.in_color_space = raster.components == 1 ? JCS_GRAYSCALE : raster.components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // For example, a width of 4 with 3 components gives 12 bytes per row; rows are read one after
  // another from `samples`.
  const auto rowBytes = static_cast<std::size_t>(raster.width * raster.components);
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPLE*>(raster.samples.data() + info.next_scanline * rowBytes);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  Bytes jpeg(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return jpeg;
}

Bytes withSegment(Bytes jpeg, std::uint8_t marker, const Bytes& payload) {
  // The length field counts its own two bytes: a 30-byte payload gives 32, written high byte first
  // as 0x00 0x20.
  const auto length = static_cast<std::uint16_t>(payload.size() + 2);
  Bytes segment{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)};
  segment.insert(segment.end(), payload.begin(), payload.end());
  // Offset 2 is just past the FF D8 start-of-image marker.
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

Bytes exifPayload(const Exif& exif) {
  const bool bigEndian = exif.byteOrder == "MM";
  // Byte by byte: GCC 12 at -O3 takes a range inserted at the end of a small vector for
  // an out-of-bounds copy (a false -Warray-bounds).
  Bytes payload;
  const auto append = [&](std::string_view bytes) {
    for (const char byte : bytes) payload.push_back(static_cast<std::uint8_t>(byte));
  };
  append(std::string_view("Exif\0\0", 6));
  append(exif.byteOrder);
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      // With 4 bytes, "MM" writes the highest byte first (shift 24), and "II" writes the lowest
      // first (shift 0).
      const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
      payload.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  };
  put(exif.magic, 2);
  put(exif.directory, 4);
  put(exif.entries, 2);
  // A 12-byte directory entry: a tag, type 2 (ASCII), a count of 4, and the four bytes stored in
  // place of an offset.
  put(0x010F, 2), put(2, 2), put(4, 4), append(std::string_view("Kx\0\0", 4));  // Make = "Kx"
  put(0x0112, 2), put(exif.orientationType, 2), put(exif.orientationCount, 4);
  put(exif.orientation, 2), put(0, 2);
  put(0, 4);  // no next directory
  return payload;
}

}  // namespace korvix::testing
