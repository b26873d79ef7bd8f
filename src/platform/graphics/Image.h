#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::graphics {

// A picture: width × height pixels of 8-bit RGBA (not premultiplied), row after row.
// A picture loaded from the bundle keeps its resource name, which is what a screen
// shows for it.
class Image {
 public:
  using Pixel = std::array<std::uint8_t, 4>;

  Image(int width, int height, std::vector<std::uint8_t> rgba);

  // The picture resource of that file name ("email.png"), decoded once and shared;
  // none when the bundle has no such picture or it does not decode.
  static std::shared_ptr<const Image> named(std::string_view name);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  Pixel pixel(int x, int y) const;

  const std::optional<std::string>& resourceName() const { return resourceName_; }
  void setResourceName(std::string name) { resourceName_ = std::move(name); }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
  std::optional<std::string> resourceName_;
};

}  // namespace platform::graphics
