#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform::graphics {

// How a picture's stored pixels are shown. Up: as stored. Down: turned 180°. Left: turned
// 90° counter-clockwise. Right: turned 90° clockwise (an upright phone's photo). The
// mirrored ones flip the stored pixels left to right before turning them, which makes
// them EXIF orientations 2, 4, 5 and 7.
enum class Orientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// A picture: width × height stored pixels of 8-bit RGBA (not premultiplied), row after
// row, and the orientation in which they are shown. A camera photo keeps its pixels as
// the sensor saw them and says how to turn them for display.
// A picture loaded from the bundle keeps its resource name, which is what a screen
// shows for it.
class Image {
 public:
  using Pixel = std::array<std::uint8_t, 4>;

  using Orientation = ::platform::graphics::Orientation;

  struct PixelPosition {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPosition&) const = default;
  };

  Image(int width, int height, std::vector<std::uint8_t> rgba, Orientation orientation = Orientation::Up);

  // The picture resource of that file name ("email.png"), decoded once and shared;
  // none when the bundle has no such picture or it does not decode.
  static std::shared_ptr<const Image> named(std::string_view name);

  // A PNG or JPEG picture, told apart by its first bytes; none for anything else or
  // when it does not decode.
  static std::optional<Image> imageWithData(std::span<const std::uint8_t> bytes);
  static std::optional<Image> imageWithContentsOfFile(const std::filesystem::path& path);

  // The stored pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  Pixel pixel(int x, int y) const;

  Orientation orientation() const { return orientation_; }
  // The displayed size in points, one pixel a point: turned a quarter, width and height swap.
  Size size() const;
  // The stored pixel shown at (x, y) of the displayed picture, and its colour.
  PixelPosition storedPosition(int displayedX, int displayedY) const;
  Pixel displayedPixel(int x, int y) const;

  const std::optional<std::string>& resourceName() const { return resourceName_; }
  void setResourceName(std::string name) { resourceName_ = std::move(name); }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
  Orientation orientation_;
  std::optional<std::string> resourceName_;
};

}  // namespace platform::graphics
