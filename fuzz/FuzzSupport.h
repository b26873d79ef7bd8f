#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

// What the fuzz targets share.
namespace korvix::fuzz {

// A fresh data folder of this process, made the documents folder on first use and
// removed at exit. It lies in memory (/dev/shm) where there is one, since some readers
// only read files.
const std::filesystem::path& dataFolder();

// Empties the data folder, so that no input sees what an earlier one left (a damaged
// file's kept copies above all).
void clearDataFolder();

// Replaces the file with the bytes.
void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The decoder's input: a picture as a camera or the album hands it over, and the part
// of it to read. Laid out as bytes:
//   0      bits 0-2 the orientation, bit 3 set when a rectangle follows
//   1, 2   the stored width, big-endian, 1 to kMaxPictureWidth
//   3..6   when bit 3 is set: the rectangle's x and y (signed, ×4) and width and height (×4)
//   rest   grey levels, row after row; a last short row is dropped
struct DecoderInput {
  platform::graphics::Image picture;
  std::optional<platform::graphics::Rect> cropRect;
};
inline constexpr int kMaxPictureWidth = 1024;
std::optional<DecoderInput> decoderInputOf(std::span<const std::uint8_t> bytes);
// The bytes that give back a grey picture (its red channel is taken) and the rectangle;
// the seeds are made with it.
std::vector<std::uint8_t> decoderBytesOf(const platform::graphics::Image& picture,
                                         std::optional<platform::graphics::Rect> cropRect);

}  // namespace korvix::fuzz
