#pragma once

#include <memory>
#include <optional>
#include <string>

#include "mendaro/scan/CancelDelegate.h"
#include "mendaro/scan/OverlayPoints.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace mendaro {

// The overlay of the earlier scan screen: the crop square outlined in white with an
// instruction above it, an optional cancel button, and the decoder's points in green. In
// one-dimensional mode the square is a tall band with a red line down its middle, the
// instruction is turned a quarter, and two points give one green line along it. The crop
// square is fixed when the overlay is made.
class OverlayView : public platform::ui::View {
 public:
  using Rect = platform::graphics::Rect;
  using Point = platform::graphics::Point;

  // Made through a shared_ptr only: the cancel button calls back through a weak reference.
  static std::shared_ptr<OverlayView> create(Rect frame, bool cancelEnabled, bool oneDMode);

  // Sends cancelled to the delegate when there is one.
  void cancel(platform::ui::Button& button);

  void drawRect(const Rect& rect) override;
  // One closed outline of `rect`, stroked in the colour the caller set.
  void drawRect(const Rect& rect, platform::graphics::BitmapContext& context);

  Point map(const Point& point) const { return mapToCropSquare(point, cropRect_); }
  const std::optional<OverlayPointList>& points() const { return points_; }
  // Replaces the whole list and asks for a redraw; a list tints the view for good.
  void setPoints(std::optional<OverlayPointList> points);
  // Adds a candidate point (the last four are kept) and asks for a redraw.
  void setPoint(const Point& point);

  // The view holds the button as a subview; none when cancel was not enabled.
  const std::shared_ptr<platform::ui::Button>& cancelButton() const { return cancelButton_; }
  void setCancelButton(std::shared_ptr<platform::ui::Button> button) { cancelButton_ = std::move(button); }
  const std::shared_ptr<platform::ui::Label>& instructionsLabel() const { return instructionsLabel_; }
  void setInstructionsLabel(std::shared_ptr<platform::ui::Label> label) { instructionsLabel_ = std::move(label); }

  // Not retained: the screen that owns the overlay is its delegate.
  std::shared_ptr<CancelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CancelDelegate> delegate) { delegate_ = std::move(delegate); }

  bool oneDMode() const { return oneDMode_; }
  void setOneDMode(bool oneDMode) { oneDMode_ = oneDMode; }
  const Rect& cropRect() const { return cropRect_; }
  void setCropRect(const Rect& cropRect) { cropRect_ = cropRect; }
  // The instruction above the square; the first drawing fills in the standard one when
  // none was set.
  const std::optional<std::string>& displayedMessage() const { return displayedMessage_; }
  void setDisplayedMessage(std::optional<std::string> message) { displayedMessage_ = std::move(message); }

  // This overlay has no image view: always none.
  std::shared_ptr<const platform::graphics::Image> image() const { return nullptr; }

  // The instruction drawn turned in one-dimensional mode.
  static constexpr const char* kOneDInstruction = "Place a red line over the bar code to be scanned.";

 private:
  OverlayView(Rect frame, bool oneDMode);

  std::optional<OverlayPointList> points_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::shared_ptr<platform::ui::Label> instructionsLabel_;
  std::weak_ptr<CancelDelegate> delegate_;
  bool oneDMode_;
  Rect cropRect_;
  std::optional<std::string> displayedMessage_;
};

}  // namespace mendaro
