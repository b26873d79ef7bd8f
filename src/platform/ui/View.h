#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/LayerTransition.h"

namespace platform::ui {

using graphics::Point;
using graphics::Rect;
using graphics::Size;

class GestureRecognizer;
class Layer;

// How a view's frame follows its superview's size, as bits that combine.
enum AutoresizingMask : std::uint32_t {
  kAutoresizingNone = 0,
  kAutoresizingFlexibleLeftMargin = 1U << 0,
  kAutoresizingFlexibleWidth = 1U << 1,
  kAutoresizingFlexibleRightMargin = 1U << 2,
  kAutoresizingFlexibleTopMargin = 1U << 3,
  kAutoresizingFlexibleHeight = 1U << 4,
  kAutoresizingFlexibleBottomMargin = 1U << 5,
};

// How a view places its content (a picture) in its bounds.
enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right };

// A rectangle on screen with subviews. Headless, it draws nothing: it keeps what a person
// would see of it (where it is, whether it is hidden, what it is) for a text rendering.
class View : public std::enable_shared_from_this<View> {
 public:
  explicit View(Rect frame = {}, std::string kind = "view");
  virtual ~View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // What sort of view this is ("view", "window", "tabBar", "toolbar", ...), for rendering.
  const std::string& kind() const { return kind_; }

  const Rect& frame() const { return frame_; }
  void setFrame(const Rect& frame) { frame_ = frame; }
  // The frame in the view's own coordinates: under a quarter turn, its width and height
  // are the frame's height and width.
  Rect bounds() const;

  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // 0 is fully transparent: the view is there but shows nothing.
  double alpha() const { return alpha_; }
  void setAlpha(double alpha) { alpha_ = alpha; }

  // None: no colour of its own (the platform's default).
  const std::optional<graphics::Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<graphics::Color> color) { backgroundColor_ = color; }

  std::uint32_t autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(std::uint32_t mask) { autoresizingMask_ = mask; }

  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }

  // How the view is turned or scaled about its centre; identity to begin with. Setting it
  // keeps the centre and the bounds, and the frame becomes the box around the turned
  // bounds; setting the frame afterwards keeps the transform.
  const graphics::AffineTransform& transform() const { return transform_; }
  void setTransform(const graphics::AffineTransform& transform);

  // Drawing. display() draws the view's bounds into a new bitmap: its background colour
  // (none or clear leaves it transparent), then drawRect with that bitmap as the current
  // graphics context (GraphicsContext.h). It keeps the picture and answers it, and the
  // redraw that setNeedsDisplay asked for is done. Subviews draw into their own pictures.
  virtual void drawRect(const Rect& rect);
  void setNeedsDisplay() { needsDisplay_ = true; }
  // A view that was never drawn needs drawing.
  bool needsDisplay() const { return needsDisplay_; }
  std::shared_ptr<graphics::Image> display();
  // The picture of the last display(), null before the first.
  const std::shared_ptr<graphics::Image>& displayedImage() const { return displayedImage_; }

  // Subviews are kept in front-to-back order of adding; the last one is on top.
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  // Moves `view` here from wherever it was.
  void addSubview(const std::shared_ptr<View>& view);
  void removeFromSuperview();
  // The first view of this tree (itself included) with that tag, depth first.
  std::shared_ptr<View> viewWithTag(int tag);
  bool isDescendantOfView(const View& other) const;

  // Recognisers watching the touches on this view and its subviews, in the order added.
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
  // Moves `recognizer` here from the view it watched before.
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);

  // The view's own layer, made on first use; its frame is the view's frame.
  std::shared_ptr<Layer> layer() const;

  // The animated change last added to the view's layer, or none.
  const std::optional<LayerTransition>& lastTransition() const { return lastTransition_; }
  void addTransition(LayerTransition transition) { lastTransition_ = transition; }

 private:
  Rect frame_;
  std::string kind_;
  bool hidden_ = false;
  int tag_ = 0;
  double alpha_ = 1;
  std::optional<graphics::Color> backgroundColor_;
  std::uint32_t autoresizingMask_ = kAutoresizingNone;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  graphics::AffineTransform transform_;
  bool needsDisplay_ = true;
  std::shared_ptr<graphics::Image> displayedImage_;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<View> superview_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
  std::optional<LayerTransition> lastTransition_;
  mutable std::shared_ptr<Layer> layer_;
};

}  // namespace platform::ui
