#pragma once

#include "platform/ui/View.h"

namespace platform::ui {

// A person's finger on the screen: each call is one whole touch sequence on `view` at
// `point` (in the view's coordinates; it may lie outside its bounds). The recognisers of
// the view and of its superviews take part, as the platform hit-tests: each either
// recognises the gesture, telling its targets, or fails. Of those that would recognise,
// the one nearest the view wins unless the delegates let them recognise together, and
// one that must wait for another's failure recognises only when that one failed. Each
// call answers whether a recogniser recognised the gesture. A hidden view takes no touches.
class Touches {
 public:
  // `taps` taps in quick succession: only tap recognisers asking for exactly that many
  // recognise them, when the last finger lifts.
  static bool tap(View& view, Point point, int taps = 1);
  // Two fingers that end at `scale` times their first distance: a pinch recogniser
  // begins at scale 1, changes to `scale` and ends there.
  static bool pinch(View& view, Point point, float scale);
  // A finger held and then lifted: a long-press recogniser begins, then ends.
  static bool longPress(View& view, Point point);
};

}  // namespace platform::ui
