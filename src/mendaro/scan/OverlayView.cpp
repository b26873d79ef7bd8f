/*
 * Draws the scan overlay: a white crop outline, an instruction text, an optional cancel button and
 * marks for the points the decoder reports. The constructor fixes the crop rectangle from the
 * frame and the mode, and create adds the button, whose press reaches the delegate through cancel.
 * Each redraw draws the outline and the text, then a red centre line in one-dimensional mode, then
 * the kept points in green. Those points are set through setPoints and setPoint, using the helpers
 * in OverlayPoints.
 */
#include "mendaro/scan/OverlayView.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextMeasurement.h"
#include "platform/ui/GraphicsContext.h"

namespace mendaro {
namespace {

using platform::graphics::Color;
using platform::graphics::Font;
using platform::ui::Button;

constexpr Color kOutlineColor = Color::white(1);
constexpr Color kLineColor{1, 0, 0, 1};
constexpr Color kPointColor{0, 1, 0, 1};
constexpr double kMessageFontSize = 18;
constexpr double kOneDFontSize = 15;
// Where the turned instruction starts, in the turned space.
constexpr platform::graphics::Point kOneDInstructionAt{74, 285};
// The button keeps its place whatever the overlay's size; turned, it stands upright.
constexpr platform::graphics::Rect kCancelFrame{{95, 420}, {130, 45}};
constexpr platform::graphics::Rect kTurnedCancelFrame{{20, 175}, {45, 130}};

}  // namespace

// Example: a 320 × 480 frame gives a 300 × 300 crop square at (10, 90) in square mode, and a 300 ×
// 460 rectangle at (10, 10) in one-dimensional mode.
OverlayView::OverlayView(Rect frame, bool oneDMode) : View(frame, "overlay"), oneDMode_(oneDMode) {
  const double width = frame.size.width;
  const double height = frame.size.height;
  cropRect_ = oneDMode ? Rect{{10, 10}, {width - 20, height - 20}}
                       : Rect{{10, (height - (width - 20)) * 0.5}, {width - 20, width - 20}};
  // A fully transparent background lets the camera layer beneath show through until showPoints
  // tints it.
  setBackgroundColor(Color::white(0, 0));
}

std::shared_ptr<OverlayView> OverlayView::create(Rect frame, bool cancelEnabled, bool oneDMode) {
  // The overlay is made shared before the button is added, so the button's action can hold a weak
  // reference to it.
  std::shared_ptr<OverlayView> overlay(new OverlayView(frame, oneDMode));
  if (!cancelEnabled) return overlay;
  auto button = Button::buttonWithType(Button::Type::RoundedRect);
  button->setTitle(platform::foundation::localizedString("BUTTON_CANCEL"), Button::State::Normal);
  if (oneDMode) {
    // Turned a quarter, the button reads along the one-dimensional layout. Its frame is set after
    // the turn, so it gives the upright 45 × 130 box the turned button occupies.
    button->setTransform(platform::graphics::AffineTransform::makeRotation(std::numbers::pi / 2));
    button->setFrame(kTurnedCancelFrame);
  } else {
    button->setFrame(kCancelFrame);
  }
  // Both are captured weakly, so the action keeps neither the overlay nor the button alive; a
  // press after either is gone does nothing.
  button->addTarget([weakOverlay = std::weak_ptr<OverlayView>(overlay), weakButton = std::weak_ptr<Button>(button)] {
    const auto strongOverlay = weakOverlay.lock();
    const auto strongButton = weakButton.lock();
    if (strongOverlay && strongButton) strongOverlay->cancel(*strongButton);
  });
  overlay->cancelButton_ = button;
  overlay->addSubview(button);
  return overlay;
}

void OverlayView::cancel(Button& /*button*/) {
  // Nothing happens when no delegate is set or when the delegate has already gone.
  if (auto delegate = delegate_.lock()) delegate->cancelled();
}

// Only strokes the outline of rect, in the current stroke colour; the fill colour that callers set
// plays no part here.
void OverlayView::drawRect(const Rect& rect, platform::graphics::BitmapContext& context) {
  const auto [x, y] = rect.origin;
  const auto [w, h] = rect.size;
  context.beginPath();
  context.moveTo({x, y});
  context.addLineTo({x + w, y});
  context.addLineTo({x + w, y + h});
  context.addLineTo({x, y + h});
  context.closePath();
  context.strokePath();
}

void OverlayView::drawRect(const Rect& rect) {
  View::drawRect(rect);
  auto* context = platform::ui::currentGraphicsContext();
  if (!context) return;
  // The message is looked up on the first draw and kept for every later one.
  if (!displayedMessage_) displayedMessage_ = platform::foundation::localizedString("QR_VIEW_MESSAGE");

  context->setStrokeColor(kOutlineColor);
  context->setFillColor(kOutlineColor);
  drawRect(cropRect_, *context);

  // Saving and restoring the graphics state keeps the font and the turned transform below from
  // reaching the line and the marks drawn afterwards.
  context->saveGState();
  if (oneDMode_) {
    context->selectFont(Font::fontWithName("Helvetica", kOneDFontSize));
    // Mirroring x and then turning a quarter lays the instruction along the turned screen;
    // kOneDInstructionAt is given in that transformed space.
    context->scale(-1, 1);
    context->rotate(std::numbers::pi / 2);
    context->showTextAtPoint(kOneDInstruction, kOneDInstructionAt);
  } else {
    const Font font = Font::systemFont(kMessageFontSize);
    const auto size =
        platform::graphics::sizeWithFont(*displayedMessage_, font, {rect.size.width - 20, cropRect_.origin.y});
    context->drawTextInRect(*displayedMessage_,
                            {{(rect.size.width - size.width) * 0.5, cropRect_.origin.y - size.height}, size}, font,
                            platform::graphics::LineBreakMode::WordWrap, platform::graphics::TextAlignment::Center);
  }
  context->restoreGState();

  // The one-dimensional centre line and the line between the points share this x, truncated to a
  // whole point.
  const double middle = std::trunc(rect.size.width / 2);
  if (oneDMode_) {
    context->setStrokeColor(kLineColor);
    context->beginPath();
    context->moveTo({rect.origin.x + middle, rect.origin.y + 10});
    context->addLineTo({rect.origin.x + middle, rect.origin.y + rect.size.height - 10});
    context->strokePath();
  }

  // Without a kept list nothing more is drawn, and an empty list draws nothing either.
  if (!points_) return;
  context->setStrokeColor(kPointColor);
  context->setFillColor(kPointColor);
  if (oneDMode_) {
    // Two points give the line along the band that the code was read on.
    if (points_->size() < 2) return;
    context->beginPath();
    // Only the mapped x of each of the first two points is used, as a height on the centre line,
    // so the mark runs along the line where the band was read.
    context->moveTo({middle, map((*points_)[0]).x});
    context->addLineTo({middle, map((*points_)[1]).x});
    context->strokePath();
    return;
  }
  // Every kept point gets a square mark around its mapped place; there are at most four when the
  // points came in one at a time.
  for (const auto& point : *points_) {
    drawRect(pointMarkSquare(map(point), cropRect_), *context);
  }
}

void OverlayView::setPoints(std::optional<OverlayPointList> points) { showPoints(*this, points_, std::move(points)); }

void OverlayView::setPoint(const Point& point) { showCandidatePoint(*this, points_, point); }

}  // namespace mendaro
