#include "app/screen/HalfBlockPicture.h"

#include <algorithm>
#include <limits>

#include "platform/graphics/Image.h"

namespace korvix::app {
namespace {

// The displayed picture as light (true) or dark pixels, row after row. A transparent pixel
// shows the white behind it.
class Threshold {
 public:
  explicit Threshold(const platform::graphics::Image& image)
      : width_(static_cast<int>(image.size().width)), height_(static_cast<int>(image.size().height)) {
    if (width_ <= 0 || height_ <= 0) {
      width_ = height_ = 0;
      return;
    }
    light_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const auto p = image.displayedPixel(x, y);
        // Rec. 601 luma in thousandths, composited over white.
        const int luma = 299 * p[0] + 587 * p[1] + 114 * p[2];
        const int shown = (luma * p[3] + 255'000 * (255 - p[3])) / 255;
        light_[index(x, y)] = shown >= 128'000;
      }
    }
  }

  int width() const { return width_; }
  int height() const { return height_; }
  bool light(int x, int y) const { return light_[index(x, y)]; }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  std::vector<bool> light_;
};

// The shortest run of equal pixels that has both its ends inside the line; runs touching
// the picture's edge may be cut short by it. 0 when there is none.
int shortestInnerRun(const Threshold& picture) {
  int shortest = std::numeric_limits<int>::max();
  const auto scan = [&](int length, auto at) {
    int start = 0;
    for (int i = 1; i <= length; ++i) {
      if (i < length && at(i) == at(start)) continue;
      if (start > 0 && i < length) shortest = std::min(shortest, i - start);
      start = i;
    }
  };
  for (int y = 0; y < picture.height(); ++y) scan(picture.width(), [&](int x) { return picture.light(x, y); });
  for (int x = 0; x < picture.width(); ++x) scan(picture.height(), [&](int y) { return picture.light(x, y); });
  return shortest == std::numeric_limits<int>::max() ? 0 : shortest;
}

int moduleSizeOf(const Threshold& picture) {
  const int run = shortestInnerRun(picture);
  // A picture of one colour, or of stripes only along its edges, is one module.
  return run > 0 ? run : std::max(1, std::max(picture.width(), picture.height()));
}

}  // namespace

int HalfBlockPicture::moduleSize(const platform::graphics::Image& image) { return moduleSizeOf(Threshold(image)); }

std::vector<std::string> HalfBlockPicture::draw(const platform::graphics::Image& image) {
  const Threshold picture(image);
  if (picture.width() == 0) return {};
  const auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
  const int step = std::max({moduleSizeOf(picture), ceilDiv(picture.width(), kMaximumModules),
                             ceilDiv(picture.height(), kMaximumModules)});
  const int columns = ceilDiv(picture.width(), step);
  const int rows = ceilDiv(picture.height(), step);
  // Each module is read at its centre.
  const auto module = [&](int column, int row) {
    if (row >= rows) return true;
    const int x = std::min(picture.width() - 1, column * step + step / 2);
    const int y = std::min(picture.height() - 1, row * step + step / 2);
    return picture.light(x, y);
  };

  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(ceilDiv(rows, 2)));
  for (int row = 0; row < rows; row += 2) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
      const bool upper = module(column, row);
      const bool lower = module(column, row + 1);
      line += upper ? (lower ? kBothLight : kUpperLight) : (lower ? kLowerLight : kBothDark);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace korvix::app
