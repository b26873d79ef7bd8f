/*
 * One process-wide mutex guards the frame and tree links of every layer, so layers can be changed
 * from any thread. Accessors return copies taken under the lock. `addSublayer` refuses the layer
 * itself and its own ancestors, unlinks the layer from its old parent through `detachLocked`, then
 * links it here. The old parent's reference is handed back so it is released only after the lock
 * is dropped.
 */
#include "platform/ui/Layer.h"

#include <algorithm>
#include <mutex>

namespace platform::ui {
namespace {

// Never destroyed: layers held by the application at exit still take it as they end.
std::mutex& treeMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

}  // namespace

graphics::Rect Layer::frame() const {
  std::lock_guard lock(treeMutex());
  return frame_;
}

void Layer::setFrame(const graphics::Rect& frame) {
  std::lock_guard lock(treeMutex());
  frame_ = frame;
}

std::vector<std::shared_ptr<Layer>> Layer::sublayers() const {
  std::lock_guard lock(treeMutex());
  // A copy, so the caller can go through it without holding the lock.
  return sublayers_;
}

std::shared_ptr<Layer> Layer::superlayer() const {
  std::lock_guard lock(treeMutex());
  return superlayer_.lock();
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
  if (!layer || layer.get() == this) return;
  // Declared before the lock guard so it is destroyed after the guard; if it held the last
  // reference, the layer ends outside the lock.
  std::shared_ptr<Layer> previousHold;
  std::lock_guard lock(treeMutex());
  // A layer cannot hold one of its own superlayers.
  for (auto above = superlayer_.lock(); above; above = above->superlayer_.lock()) {
    if (above == layer) return;
  }
  previousHold = layer->detachLocked();
  sublayers_.push_back(layer);
  layer->superlayer_ = weak_from_this();
}

void Layer::removeFromSuperlayer() {
  // Declared before the guard for the same reason as in `addSublayer`.
  std::shared_ptr<Layer> hold;
  std::lock_guard lock(treeMutex());
  hold = detachLocked();
}

std::shared_ptr<Layer> Layer::detachLocked() {
  auto parent = superlayer_.lock();
  superlayer_.reset();
  if (!parent) return nullptr;
  std::shared_ptr<Layer> hold;
  auto& siblings = parent->sublayers_;
  // Matched by identity, not by value.
  const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& l) { return l.get() == this; });
  if (it != siblings.end()) {
    hold = std::move(*it);
    siblings.erase(it);
  }
  return hold;
}

}  // namespace platform::ui
