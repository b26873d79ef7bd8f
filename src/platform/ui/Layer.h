#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform::ui {

// A drawing surface in a tree of layers. Every view has one (View::layer()); other
// layers, such as the camera preview, are added to it by hand and lie beneath the view's
// subviews. Headless, nothing is drawn: the tree keeps where each layer is, so a test can
// see what a view shows.
//
// Layers may be changed from any thread, as on the platform: the links of the tree and
// the frames are guarded by one lock.
class Layer : public std::enable_shared_from_this<Layer> {
 public:
  Layer() = default;
  virtual ~Layer() = default;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // In the superlayer's coordinates.
  virtual graphics::Rect frame() const;
  virtual void setFrame(const graphics::Rect& frame);

  // In the order added; the last one is on top.
  std::vector<std::shared_ptr<Layer>> sublayers() const;
  std::shared_ptr<Layer> superlayer() const;
  // Moves `layer` here from wherever it was.
  void addSublayer(const std::shared_ptr<Layer>& layer);
  void removeFromSuperlayer();

 private:
  // Both with the tree's lock held; answer the reference the superlayer held, so the
  // layer is released, if at all, after the lock.
  std::shared_ptr<Layer> detachLocked();

  graphics::Rect frame_;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  std::weak_ptr<Layer> superlayer_;
};

}  // namespace platform::ui
