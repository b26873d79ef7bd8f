/*
 * Helpers for the media tests: flatImage makes a picture of one repeated colour, and writeFile
 * writes bytes or text into a file after creating its folders.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace korvix::testing {

// A picture of one flat colour, opaque.
inline platform::graphics::Image flatImage(int width, int height, platform::graphics::Image::Pixel colour) {
  std::vector<std::uint8_t> rgba;
  // Four RGBA bytes per pixel; for example, a 4 × 3 picture takes 48 bytes.
  rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), colour.begin(), colour.end());
  return platform::graphics::Image(width, height, std::move(rgba));
}

inline void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // Parent folders are made first, so that writing into an album or pasteboard folder that does
  // not exist yet still works.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  // The string's chars are written as raw bytes, so byte strings and UTF-8 text keep every byte.
  writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace korvix::testing
