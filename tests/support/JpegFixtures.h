#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Test pictures in the JPEG format, made with libjpeg's compressor, and the EXIF
// segments that cameras put in front of them.
namespace korvix::testing {

using Bytes = std::vector<std::uint8_t>;

struct Raster {
  int width;
  int height;
  int components;  // 1 grey, 3 RGB, 4 CMYK
  Bytes samples;
};

// Compresses the raster at quality 95. libjpeg's default error handler exits the
// process, which is acceptable here: the test rasters are always valid.
Bytes compress(const Raster& raster, bool progressive = false);

// The JPEG with a segment put in right after the start-of-image marker, where cameras
// put EXIF.
Bytes withSegment(Bytes jpeg, std::uint8_t marker, const Bytes& payload);

// --- EXIF payloads: "Exif\0\0", then a TIFF header and one directory holding a camera
// make entry and then the orientation entry. ---

struct Exif {
  std::string byteOrder = "II";
  std::uint16_t magic = 42;
  std::uint32_t directory = 8;
  std::uint16_t entries = 2;
  std::uint16_t orientationType = 3;  // SHORT
  std::uint32_t orientationCount = 1;
  std::uint16_t orientation = 6;
};

Bytes exifPayload(const Exif& exif);

}  // namespace korvix::testing
