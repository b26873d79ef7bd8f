/*
 * Plays a whole touch sequence against the gesture recognisers of a view and its superviews.
 * deliver gathers the enabled recognisers innermost first, moves each to Possible, lets decide
 * pick the winners, sends Failed to the rest, then runs the winners through the states their kind
 * goes through. decide settles recognisers in passes, so that one waiting on another's failure is
 * settled after it, asking each delegate whether it may begin and whether it may recognise
 * together with those already recognised.
 */
#include "platform/ui/Touches.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace platform::ui {
namespace {

using State = GestureRecognizer::State;
using Recognizers = std::vector<std::shared_ptr<GestureRecognizer>>;

// taps matters only for Tap and scale only for Pinch; the other kinds carry 0 and 1.
struct Sequence {
  enum class Kind { Tap, Pinch, LongPress };
  Kind kind;
  int taps = 0;
  float scale = 1;
};

// The view takes no touches if it or any of its superviews is hidden.
bool takesTouches(const View& view) {
  for (const View* current = &view; current; current = current->superview().get()) {
    if (current->isHidden()) return false;
  }
  return true;
}

// The enabled recognisers of the touched view, then of each superview outwards.
Recognizers participants(const View& view) {
  Recognizers found;
  for (const View* current = &view; current; current = current->superview().get()) {
    for (const auto& recognizer : current->gestureRecognizers()) {
      if (recognizer->isEnabled()) found.push_back(recognizer);
    }
  }
  return found;
}

bool fits(const GestureRecognizer& recognizer, const Sequence& sequence) {
  switch (sequence.kind) {
    case Sequence::Kind::Tap: {
      // Tap recognisers match on the exact count: a double-tap recogniser does not fit a single
      // tap.
      const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
      return tap && tap->numberOfTapsRequired() == sequence.taps;
    }
    case Sequence::Kind::Pinch:
      return dynamic_cast<const PinchGestureRecognizer*>(&recognizer) != nullptr;
    case Sequence::Kind::LongPress:
      return dynamic_cast<const LongPressGestureRecognizer*>(&recognizer) != nullptr;
  }
  return false;
}

bool mayBegin(GestureRecognizer& recognizer) {
  const auto delegate = recognizer.delegate();
  // Without a delegate a recogniser may always begin.
  return !delegate || delegate->gestureRecognizerShouldBegin(recognizer);
}

bool together(GestureRecognizer& first, GestureRecognizer& second) {
  const auto firstDelegate = first.delegate();
  // Either delegate allowing it is enough, whichever order the pair comes in.
  if (firstDelegate && firstDelegate->shouldRecognizeSimultaneouslyWithGestureRecognizer(first, second)) return true;
  const auto secondDelegate = second.delegate();
  return secondDelegate && secondDelegate->shouldRecognizeSimultaneouslyWithGestureRecognizer(second, first);
}

// Which of the participants recognise the sequence, nearest the touched view first. One
// that waits for another is decided after it; a circle of waiting fails.
Recognizers decide(const Recognizers& all, const Sequence& sequence) {
  // Maps each settled recogniser to whether it recognised; those that do not fit the sequence fail
  // at once, which lets ones waiting on them settle in the first pass.
  std::map<const GestureRecognizer*, bool> outcome;
  Recognizers pending;
  for (const auto& recognizer : all) {
    if (fits(*recognizer, sequence)) {
      pending.push_back(recognizer);
    } else {
      outcome[recognizer.get()] = false;
    }
  }
  // A required recogniser outside the participants is not waited on, since it never settles here
  // and would block the one waiting for ever.
  const auto isParticipant = [&all](const GestureRecognizer* candidate) {
    return std::any_of(all.begin(), all.end(), [candidate](const auto& each) { return each.get() == candidate; });
  };
  Recognizers recognized;
  bool progress = true;
  // Each pass settles every recogniser whose required one has settled; a pass that settles none
  // leaves only a circle of waiting, and those stay out of recognized and fail.
  while (!pending.empty() && progress) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const auto& recognizer = *it;
      const auto required = recognizer->requiredToFail();
      const bool waits = required && isParticipant(required.get());
      if (waits && !outcome.contains(required.get())) {
        ++it;
        continue;
      }
      // Waiting on one that recognised makes this one fail: during a single tap a double-tap
      // recogniser fails first, so a single-tap recogniser waiting for it may recognise.
      bool recognizes = (!waits || !outcome[required.get()]) && mayBegin(*recognizer);
      // Each recogniser settled before this one that recognised must agree to share; as
      // participants run innermost first, the nearest winner blocks outer ones unless a delegate
      // allows both.
      for (const auto& other : recognized) recognizes = recognizes && together(*recognizer, *other);
      outcome[recognizer.get()] = recognizes;
      if (recognizes) recognized.push_back(recognizer);
      it = pending.erase(it);
      progress = true;
    }
  }
  return recognized;
}

bool deliver(View& view, Point point, const Sequence& sequence) {
  if (!takesTouches(view)) return false;
  // The targets may take the view off screen; it stays until the sequence is over.
  const auto keep = view.weak_from_this().lock();
  const auto all = participants(view);
  // Every participant gets Possible first, including those about to fail.
  for (const auto& recognizer : all) recognizer->perform(State::Possible, view, point);
  const auto recognized = decide(all, sequence);
  for (const auto& recognizer : all) {
    if (std::find(recognized.begin(), recognized.end(), recognizer) == recognized.end()) {
      recognizer->perform(State::Failed, view, point);
    }
  }
  for (const auto& recognizer : recognized) {
    switch (sequence.kind) {
      case Sequence::Kind::Tap:
        recognizer->perform(State::Ended, view, point);
        break;
      case Sequence::Kind::Pinch: {
        // The cast holds because fits lets only a PinchGestureRecognizer match a Pinch sequence.
        auto& pinch = static_cast<PinchGestureRecognizer&>(*recognizer);
        // Begins at scale 1 and changes to the requested scale, so the targets see the change at
        // Changed and keep it at Ended.
        pinch.setScale(1);
        pinch.perform(State::Began, view, point);
        pinch.setScale(sequence.scale);
        pinch.perform(State::Changed, view, point);
        pinch.perform(State::Ended, view, point);
        break;
      }
      case Sequence::Kind::LongPress:
        recognizer->perform(State::Began, view, point);
        recognizer->perform(State::Ended, view, point);
        break;
    }
  }
  return !recognized.empty();
}

}  // namespace

bool Touches::tap(View& view, Point point, int taps) {
  // A count below one is no sequence: false, and no recogniser is touched.
  if (taps < 1) return false;
  return deliver(view, point, {Sequence::Kind::Tap, taps, 1});
}

bool Touches::pinch(View& view, Point point, float scale) {
  return deliver(view, point, {Sequence::Kind::Pinch, 0, scale});
}

bool Touches::longPress(View& view, Point point) { return deliver(view, point, {Sequence::Kind::LongPress, 0, 1}); }

}  // namespace platform::ui
