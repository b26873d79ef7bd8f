#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class GestureRecognizerDelegate;

// Watches the touches on a view (and its subviews) for one gesture and tells its targets
// as the gesture goes on. A person's touches come through `Touches`; a test may also move
// a recogniser itself with `perform`, in any state at any point.
//
// A recogniser is usually kept by the view of the screen it calls back into, so the action
// should hold that screen weakly: `GestureRecognizer::action(screen, &Screen::pinchZoom)`
// does.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };

  explicit GestureRecognizer(Action action = {});
  virtual ~GestureRecognizer() = default;
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  // An action that calls `method` with the recogniser, as the recogniser's own class, on
  // `target` while the target is alive, without keeping it.
  template <typename T, typename R>
  static Action action(const std::shared_ptr<T>& target, void (T::*method)(R&)) {
    return [weak = std::weak_ptr<T>(target), method](GestureRecognizer& recognizer) {
      auto* typed = dynamic_cast<R*>(&recognizer);
      if (auto strong = weak.lock(); strong && typed) ((*strong).*method)(*typed);
    };
  }

  void addTarget(Action action);

  State state() const { return state_; }

  // The view watched, or none before it is added to one.
  std::shared_ptr<View> view() const { return view_.lock(); }

  // Where the gesture last was, in `view`'s coordinates; it may lie outside its bounds.
  // With no view, in the coordinates of the touched view's window (its top view).
  Point locationInView(const View* view) const;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Whether the touched view loses its touches once the gesture is recognised.
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

  // This one is recognised only once `other` has failed on the same touches (a single tap
  // waiting for a double tap). A recogniser that takes no part in the touches holds
  // nothing back.
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) { mustFail_ = other; }
  std::shared_ptr<GestureRecognizer> requiredToFail() const { return mustFail_.lock(); }

  // Moves to `state` with the touch at `point` in `in`'s coordinates, and tells the targets
  // when the state is one they hear of (began, changed, ended, cancelled).
  void perform(State state, const View& in, Point point);

  // For View only: the view this recogniser watches.
  void setView(std::weak_ptr<View> view) { view_ = std::move(view); }

 private:
  std::vector<Action> actions_;
  State state_ = State::Possible;
  std::weak_ptr<View> view_;
  // The touch in the coordinates of the touched view's top view.
  Point location_;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::weak_ptr<GestureRecognizer> mustFail_;
};

}  // namespace platform::ui
