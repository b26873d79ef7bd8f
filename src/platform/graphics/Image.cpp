/*
 * Holds RGBA pixels with an orientation, maps displayed coordinates to stored ones, and loads
 * pictures. imageWithData picks a codec by the leading signature bytes, and
 * imageWithContentsOfFile reads a file and then does the same. named decodes a bundle resource as
 * PNG and caches it under the resource path and name, behind a mutex. size() and storedPosition()
 * together let drawing code walk the displayed picture without making a turned copy.
 */
#include "platform/graphics/Image.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <map>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileData.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace platform::graphics {
namespace {

// These are the four orientations that swap the displayed width and height.
bool turnedAQuarter(Orientation orientation) {
  switch (orientation) {
    case Orientation::Left:
    case Orientation::Right:
    case Orientation::LeftMirrored:
    case Orientation::RightMirrored:
      return true;
    case Orientation::Up:
    case Orientation::Down:
    case Orientation::UpMirrored:
    case Orientation::DownMirrored:
      return false;
  }
  // This is reached only for a value outside the enumerators.
  return false;
}

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
  // Input shorter than the signature fails the size test first, so std::equal never reads past its
  // end.
  return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

Image::Image(int width, int height, std::vector<std::uint8_t> rgba, Orientation orientation)
    : width_(width), height_(height), rgba_(std::move(rgba)), orientation_(orientation) {
  assert(width_ >= 0 && height_ >= 0);
  // The buffer must hold exactly four bytes for each pixel. This is checked only in builds where
  // assert is active.
  assert(rgba_.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
}

// There is no bounds check: x must lie in [0, width) and y in [0, height).
Image::Pixel Image::pixel(int x, int y) const {
  const auto offset =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {rgba_[offset], rgba_[offset + 1], rgba_[offset + 2], rgba_[offset + 3]};
}

Size Image::size() const {
  const auto w = static_cast<double>(width_);
  const auto h = static_cast<double>(height_);
  // For example, a stored 4000 × 3000 picture with orientation Right reports a size of 3000 ×
  // 4000.
  return turnedAQuarter(orientation_) ? Size{h, w} : Size{w, h};
}

Image::PixelPosition Image::storedPosition(int x, int y) const {
  // Where the displayed pixel comes from, written as EXIF describes each orientation:
  // which side of the display the stored first row and first column end up on.
  const int lastX = width_ - 1;
  const int lastY = height_ - 1;
  switch (orientation_) {
    case Orientation::Up:
      return {x, y};
    case Orientation::Down:
      return {lastX - x, lastY - y};
    case Orientation::UpMirrored:
      return {lastX - x, y};
    case Orientation::DownMirrored:
      return {x, lastY - y};
    // For example, with a stored 4 × 3 picture (lastY 2), displayed (0, 0) comes from stored (0,
    // 2), and displayed (2, 3) comes from stored (3, 0).
    case Orientation::Right:
      return {y, lastY - x};  // first row on the right
    case Orientation::Left:
      return {lastX - y, x};  // first row on the left, upwards
    case Orientation::LeftMirrored:
      return {y, x};  // first row on the left, downwards
    case Orientation::RightMirrored:
      return {lastX - y, lastY - x};  // first row on the right, upwards
  }
  return {x, y};
}

Image::Pixel Image::displayedPixel(int x, int y) const {
  const auto stored = storedPosition(x, y);
  return pixel(stored.x, stored.y);
}

std::optional<Image> Image::imageWithData(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::array<std::uint8_t, 3> kJpeg{0xFF, 0xD8, 0xFF};  // start of image, then a marker
  // PNG is tried first. Input that matches neither signature, empty input included, gives none
  // without calling any codec.
  if (startsWith(bytes, kPng)) return PngCodec::decode(bytes);
  if (startsWith(bytes, kJpeg)) return JpegCodec::decode(bytes);
  return std::nullopt;
}

std::optional<Image> Image::imageWithContentsOfFile(const std::filesystem::path& path) {
  const auto bytes = foundation::dataWithContentsOfFile(path);
  // A file that cannot be read gives none, just as bytes that do not decode do.
  if (!bytes) return std::nullopt;
  return imageWithData(*bytes);
}

std::shared_ptr<const Image> Image::named(std::string_view name) {
  // Named pictures are decoded once per run, as the platform caches them.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Image>, std::less<>> cache;

  const auto bundle = foundation::Bundle::main();
  // The key includes the bundle's resource path, so the same name under a different main bundle is
  // cached apart from it.
  const std::string key = bundle->resourcePath().string() + '\n' + std::string(name);
  // The lock is held through decoding, so simultaneous first requests for one name decode it only
  // once. It also makes decodes of different names wait for each other.
  std::lock_guard lock(mutex);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;

  std::shared_ptr<const Image> image;
  if (const auto path = bundle->pathForResource(name)) {
    // Named resources are decoded only as PNG, whatever the file holds.
    if (auto decoded = PngCodec::decodeFile(*path)) {
      decoded->setResourceName(std::string(name));
      image = std::make_shared<const Image>(std::move(*decoded));
    }
  }
  // Failures are not cached, so a missing or undecodable resource is searched for and decoded
  // again on every call.
  if (image) cache.emplace(key, image);
  return image;
}

}  // namespace platform::graphics
