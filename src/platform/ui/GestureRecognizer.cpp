#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {
namespace {

// Where `view`'s own origin lies in its top view's coordinates.
Point originInTopView(const View& view) {
  Point origin;
  for (const View* current = &view; current; current = current->superview().get()) {
    origin.x += current->frame().origin.x;
    origin.y += current->frame().origin.y;
  }
  return origin;
}

}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::addTarget(Action action) {
  if (action) actions_.push_back(std::move(action));
}

Point GestureRecognizer::locationInView(const View* view) const {
  if (!view) return location_;
  const auto origin = originInTopView(*view);
  return {location_.x - origin.x, location_.y - origin.y};
}

void GestureRecognizer::perform(State state, const View& in, Point point) {
  const auto origin = originInTopView(in);
  location_ = {origin.x + point.x, origin.y + point.y};
  state_ = state;
  if (state == State::Possible || state == State::Failed) return;
  // Copies, so a target that adds targets or drops this recogniser still finishes.
  const auto self = weak_from_this().lock();
  const auto actions = actions_;
  for (const auto& action : actions) action(*this);
}

}  // namespace platform::ui
