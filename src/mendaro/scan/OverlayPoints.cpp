/*
 * Keeps the list of points a scan overlay marks and maps them from decoder subset pixels to
 * overlay positions. Candidate points arrive one at a time into a capped list, while showPoints
 * replaces the whole list; both end by asking the overlay to redraw. The overlay's drawing then
 * maps each kept point and draws a mark square around it.
 */
#include "mendaro/scan/OverlayPoints.h"

#include "platform/graphics/Color.h"

namespace mendaro {
namespace {

constexpr std::size_t kMaxCandidatePoints = 4;
constexpr double kMarkHalf = 5;
constexpr platform::graphics::Color kTint = platform::graphics::Color::white(1, 0.25);

}  // namespace

void addCandidatePoint(std::optional<OverlayPointList>& points, const platform::graphics::Point& point) {
  if (!points) points.emplace();
  // Example: with four points kept, a fifth removes the first, so the list then holds points two
  // to five.
  if (points->size() >= kMaxCandidatePoints) points->erase(points->begin());
  points->push_back(point);
}

platform::graphics::Point mapToCropSquare(const platform::graphics::Point& point,
                                          const platform::graphics::Rect& cropRect) {
  const auto width = static_cast<float>(cropRect.size.width);
  const auto height = static_cast<float>(cropRect.size.height);
  const auto x = static_cast<float>(point.x);
  const auto y = static_cast<float>(point.y);
  // Example: on a 300 × 300 square, (10, 20) gives (150 - (20 - 150), 150 + (10 - 150)) = (280,
  // 10).
  return {width / 2 - (y - height / 2), height / 2 + (x - width / 2)};
}

platform::graphics::Rect pointMarkSquare(const platform::graphics::Point& mapped,
                                         const platform::graphics::Rect& cropRect) {
  // The mapped point is relative to the crop square, so the square's origin is added before the
  // mark is centred on it: a mapped (280, 10) on a square at (10, 90) gives a mark square from
  // (285, 95).
  return {{mapped.x + cropRect.origin.x - kMarkHalf, mapped.y + cropRect.origin.y - kMarkHalf},
          {2 * kMarkHalf, 2 * kMarkHalf}};
}

void showPoints(platform::ui::View& overlay, std::optional<OverlayPointList>& kept,
                std::optional<OverlayPointList> points) {
  kept = std::move(points);
  if (kept) overlay.setBackgroundColor(kTint);
  overlay.setNeedsDisplay();
}

void showCandidatePoint(platform::ui::View& overlay, std::optional<OverlayPointList>& kept,
                        const platform::graphics::Point& point) {
  addCandidatePoint(kept, point);
  overlay.setNeedsDisplay();
}

}  // namespace mendaro
