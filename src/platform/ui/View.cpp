#include "platform/ui/View.h"

#include <algorithm>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"

namespace platform::ui {
namespace {

// A view's layer: its frame is the view's, for as long as the view is there.
class ViewLayer final : public Layer {
 public:
  explicit ViewLayer(std::weak_ptr<View> view) : view_(std::move(view)) {}

  Rect frame() const override {
    if (auto view = view_.lock()) return view->frame();
    return Layer::frame();
  }
  void setFrame(const Rect& frame) override {
    if (auto view = view_.lock()) view->setFrame(frame);
    Layer::setFrame(frame);
  }

 private:
  std::weak_ptr<View> view_;
};

}  // namespace

View::View(Rect frame, std::string kind) : frame_(frame), kind_(std::move(kind)) {}

void View::addSubview(const std::shared_ptr<View>& view) {
  if (!view || view.get() == this) return;
  view->removeFromSuperview();
  subviews_.push_back(view);
  view->superview_ = weak_from_this();
}

void View::removeFromSuperview() {
  auto parent = superview_.lock();
  superview_.reset();
  if (!parent) return;
  // Keep ourselves alive while the parent lets go, in case it held the last reference.
  auto self = shared_from_this();
  std::erase_if(parent->subviews_, [this](const auto& view) { return view.get() == this; });
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return shared_from_this();
  for (const auto& view : subviews_) {
    if (auto found = view->viewWithTag(tag)) return found;
  }
  return nullptr;
}

bool View::isDescendantOfView(const View& other) const {
  for (const View* view = this; view; view = view->superview_.lock().get()) {
    if (view == &other) return true;
  }
  return false;
}

std::shared_ptr<Layer> View::layer() const {
  // A view not held by a shared_ptr gets a layer with a frame of its own.
  if (!layer_) layer_ = std::make_shared<ViewLayer>(std::const_pointer_cast<View>(weak_from_this().lock()));
  return layer_;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  if (auto previous = recognizer->view()) previous->removeGestureRecognizer(recognizer);
  gestureRecognizers_.push_back(recognizer);
  recognizer->setView(weak_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  const auto erased = std::erase(gestureRecognizers_, recognizer);
  if (erased > 0) recognizer->setView({});
}

}  // namespace platform::ui
