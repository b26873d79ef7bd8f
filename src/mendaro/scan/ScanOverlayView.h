#pragma once

#include <memory>
#include <optional>

#include "mendaro/scan/OverlayPoints.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace mendaro {

// The transparent view laid over the live camera picture: the crop square as four red
// corner marks (and a vertical guide line in one-dimensional mode), and a green hash mark
// for each point the decoder reports. Showing a result's points tints it white for good.
// The scan screen sets its square, mode and points; it computes nothing but where to draw.
class ScanOverlayView : public platform::ui::View {
 public:
  using Rect = platform::graphics::Rect;
  using Point = platform::graphics::Point;

  explicit ScanOverlayView(Rect frame);

  void drawRect(const Rect& rect) override;
  // The corner marks of `rect` (and the guide line in one-dimensional mode) as one path,
  // stroked in the colour the caller set. The arms are 30 points long whatever the
  // rectangle's size.
  void drawRect(const Rect& rect, platform::graphics::BitmapContext& context);

  Point map(const Point& point) const { return mapToCropSquare(point, cropRect_); }

  const std::optional<OverlayPointList>& points() const { return points_; }
  // Replaces the whole list and asks for a redraw. A list, even an empty one, tints the
  // view; none leaves the tint as it is.
  void setPoints(std::optional<OverlayPointList> points);
  // Adds a candidate point (the last four are kept) and asks for a redraw.
  void setPoint(const Point& point);

  // These only store: whoever changes them asks for a redraw when it wants one.
  const Rect& cropRect() const { return cropRect_; }
  void setCropRect(const Rect& cropRect) { cropRect_ = cropRect; }
  bool oneDMode() const { return oneDMode_; }
  void setOneDMode(bool oneDMode) { oneDMode_ = oneDMode; }

  // The picture of an image view the overlay never fills: always none.
  std::shared_ptr<const platform::graphics::Image> image() const { return imageView_->image(); }

 private:
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::optional<OverlayPointList> points_;
  Rect cropRect_;
  bool oneDMode_ = false;
};

}  // namespace mendaro
