/*
 * Draws the overlay with one path routine: the crop square's corner marks in red, then in green a
 * square from pointMarkSquare for each point, placed after mapping the point into the crop square.
 * The point list is changed through the shared showPoints and showCandidatePoint helpers.
 */
#include "mendaro/scan/ScanOverlayView.h"

#include "platform/graphics/Color.h"
#include "platform/ui/GraphicsContext.h"

namespace mendaro {
namespace {

using platform::graphics::Color;

constexpr double kArm = 30;
constexpr Color kSquareColor{1, 0, 0, 1};
constexpr Color kPointColor{0, 1, 0, 1};

}  // namespace

// The background is white with zero alpha, so the camera picture shows through; the image view is
// never given an image.
ScanOverlayView::ScanOverlayView(Rect frame)
    : View(frame, "scanOverlay"), imageView_(std::make_shared<platform::ui::ImageView>(nullptr)) {
  setBackgroundColor(Color::white(0, 0));
}

// Each corner is an L shape: for a rect at (20, 100) of side 280, the top-left mark runs from (20,
// 130) to (20, 100) to (50, 100). In one-dimensional mode the guide line is also drawn through
// every point mark.
void ScanOverlayView::drawRect(const Rect& rect, platform::graphics::BitmapContext& context) {
  const auto [x, y] = rect.origin;
  const auto [w, h] = rect.size;
  context.beginPath();
  context.moveTo({x, y + kArm});
  context.addLineTo({x, y});
  context.addLineTo({x + kArm, y});
  context.moveTo({x + w - kArm, y});
  context.addLineTo({x + w, y});
  context.addLineTo({x + w, y + kArm});
  context.moveTo({x + w, y + h - kArm});
  context.addLineTo({x + w, y + h});
  context.addLineTo({x + w - kArm, y + h});
  context.moveTo({x + kArm, y + h});
  context.addLineTo({x, y + h});
  context.addLineTo({x, y + h - kArm});
  if (oneDMode_) {
    context.moveTo({x + w / 2, y});
    context.addLineTo({x + w / 2, y + h});
  }
  context.strokePath();
}

void ScanOverlayView::drawRect(const Rect& rect) {
  View::drawRect(rect);
  auto* context = platform::ui::currentGraphicsContext();
  if (!context) return;
  context->setStrokeColor(kSquareColor);
  drawRect(cropRect_, *context);
  if (!points_) return;
  context->setStrokeColor(kPointColor);
  for (const auto& point : *points_) {
    drawRect(pointMarkSquare(map(point), cropRect_), *context);
  }
}

void ScanOverlayView::setPoints(std::optional<OverlayPointList> points) {
  showPoints(*this, points_, std::move(points));
}

void ScanOverlayView::setPoint(const Point& point) { showCandidatePoint(*this, points_, point); }

}  // namespace mendaro
