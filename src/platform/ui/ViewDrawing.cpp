// The parts of View that deal with how it is drawn: its transform and its picture.
#include <algorithm>
#include <cmath>

#include "platform/graphics/BitmapContext.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

// A view's picture is cut at this many pixels a side, so that a wild frame cannot take
// all memory.
constexpr double kMaxPictureSide = 4096;

// The size of the box around `size` under the transform's turn and scale.
Size boxAround(const Size& size, const graphics::AffineTransform& t) {
  return {std::abs(t.a) * size.width + std::abs(t.c) * size.height,
          std::abs(t.b) * size.width + std::abs(t.d) * size.height};
}

int pictureSide(double points) {
  if (!std::isfinite(points) || points <= 0) return 0;
  return static_cast<int>(std::ceil(std::min(points, kMaxPictureSide)));
}

}  // namespace

Rect View::bounds() const {
  const auto& t = transform_;
  const Size box = frame_.size;
  // The size whose turned box is the frame; a turn that leaves it open (an eighth) keeps
  // the frame's size.
  const double det = std::abs(t.a) * std::abs(t.d) - std::abs(t.c) * std::abs(t.b);
  if (t.isIdentity() || std::abs(det) < 1e-12) return Rect{{0, 0}, box};
  return Rect{{0, 0},
              {(box.width * std::abs(t.d) - box.height * std::abs(t.c)) / det,
               (box.height * std::abs(t.a) - box.width * std::abs(t.b)) / det}};
}

void View::setTransform(const graphics::AffineTransform& transform) {
  const Size size = bounds().size;
  const Point centre{frame_.origin.x + frame_.size.width / 2 - transform_.tx,
                     frame_.origin.y + frame_.size.height / 2 - transform_.ty};
  transform_ = transform;
  const Size box = boxAround(size, transform);
  frame_ = Rect{{centre.x + transform.tx - box.width / 2, centre.y + transform.ty - box.height / 2}, box};
}

void View::drawRect(const Rect& /*rect*/) {}

std::shared_ptr<graphics::Image> View::display() {
  const Rect area = bounds();
  graphics::BitmapContext context(pictureSide(area.size.width), pictureSide(area.size.height));
  if (backgroundColor_) {
    if (backgroundColor_->patternImageName) {
      // A pattern repeats its picture from the top left.
      const auto tile = graphics::Image::named(*backgroundColor_->patternImageName);
      const Size step = tile ? tile->size() : Size{};
      for (double y = 0; step.height >= 1 && y < context.height(); y += step.height) {
        for (double x = 0; step.width >= 1 && x < context.width(); x += step.width) {
          context.drawImage(*tile, {{x, y}, step});
        }
      }
    } else {
      context.setFillColor(*backgroundColor_);
      context.fillRect(area);
    }
  }
  {
    GraphicsContextScope current(context);
    drawRect(area);
  }
  needsDisplay_ = false;
  displayedImage_ = context.makeImage();
  return displayedImage_;
}

}  // namespace platform::ui
