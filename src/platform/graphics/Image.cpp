#include "platform/graphics/Image.h"

#include <cassert>
#include <map>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/PngCodec.h"

namespace platform::graphics {

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
  assert(width_ >= 0 && height_ >= 0);
  assert(rgba_.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
}

Image::Pixel Image::pixel(int x, int y) const {
  const auto offset = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {rgba_[offset], rgba_[offset + 1], rgba_[offset + 2], rgba_[offset + 3]};
}

std::shared_ptr<const Image> Image::named(std::string_view name) {
  // Named pictures are decoded once per run, as the platform caches them.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Image>, std::less<>> cache;

  const auto bundle = foundation::Bundle::main();
  const std::string key = bundle->resourcePath().string() + '\n' + std::string(name);
  std::lock_guard lock(mutex);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;

  std::shared_ptr<const Image> image;
  if (const auto path = bundle->pathForResource(name)) {
    if (auto decoded = PngCodec::decodeFile(*path)) {
      decoded->setResourceName(std::string(name));
      image = std::make_shared<const Image>(std::move(*decoded));
    }
  }
  if (image) cache.emplace(key, image);
  return image;
}

}  // namespace platform::graphics
