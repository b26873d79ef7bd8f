/*
 * Finds and drives what a script's gesture commands reach on the frontmost screen. contentButtons
 * walks the front view tree into labelled entries that each carry a tap closure; hidden subtrees
 * and toolbars are skipped. touchPicture uses findLanding to choose where a picture gesture lands,
 * then sends synthetic touches to the centre of that view. Both functions look only at a front
 * controller whose view is already loaded.
 */
#include "app/ControlGestures.h"

#include <memory>

#include "app/ControlRendering.h"
#include "app/VisibleScreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Touches.h"
#include "platform/ui/ViewController.h"

namespace korvix::app {
namespace {

using platform::ui::View;
using Kind = Gesture::Kind;

// A button or a horizontal menu ends the descent, so nothing nested inside it is collected. A
// button's enabled state is read at collection time, and the closure keeps the button alive.
void collectButtons(const std::shared_ptr<View>& view, std::vector<ContentButton>& found) {
  // Toolbars' items are reached as toolbar items.
  if (!view || view->isHidden() || std::dynamic_pointer_cast<platform::ui::Toolbar>(view)) return;
  if (auto button = std::dynamic_pointer_cast<platform::ui::Button>(view)) {
    found.push_back({buttonLabel(*button), button->isEnabled(), [button] { button->tap(); }});
    return;
  }
  if (auto menu = std::dynamic_pointer_cast<platform::ui::HorizontalMenu>(view)) {
    for (int index = 0; index < menu->numberOfItems(); ++index) {
      // Menu items are always listed as enabled, and each closure taps through the menu by index.
      found.push_back({buttonLabel(*menu->items()[index]), true, [menu, index] { menu->tapItem(index); }});
    }
    return;
  }
  for (const auto& subview : view->subviews()) collectButtons(subview, found);
}

// Matches a gesture kind to its recogniser class; a disabled recogniser never counts. Tap
// recognisers must require exactly 2 taps for DoubleTap and 1 for TapPicture.
bool takes(const platform::ui::GestureRecognizer& recognizer, Kind kind) {
  if (!recognizer.isEnabled()) return false;
  switch (kind) {
    case Kind::PinchIn:
    case Kind::PinchOut:
      return dynamic_cast<const platform::ui::PinchGestureRecognizer*>(&recognizer) != nullptr;
    case Kind::LongPress:
      return dynamic_cast<const platform::ui::LongPressGestureRecognizer*>(&recognizer) != nullptr;
    case Kind::DoubleTap:
    case Kind::TapPicture: {
      const auto* tap = dynamic_cast<const platform::ui::TapGestureRecognizer*>(&recognizer);
      return tap && tap->numberOfTapsRequired() == (kind == Kind::DoubleTap ? 2 : 1);
    }
    default:
      return false;
  }
}

bool watchedFor(const View& view, Kind kind) {
  for (const auto& recognizer : view.gestureRecognizers()) {
    if (takes(*recognizer, kind)) return true;
  }
  return false;
}

// Where the gesture lands: the largest shown picture that a recogniser of it watches (on
// the picture or around it), else the first view with such a recogniser.
struct Landing {
  std::shared_ptr<View> picture;
  // Starts at 0, so a picture with zero area is never chosen.
  double area = 0;
  // The first view in pre-order with a matching recogniser; it is used only when no picture
  // qualifies.
  std::shared_ptr<View> watched;
};

// watchedAbove tells whether an ancestor watches for the gesture, so a picture qualifies when it
// or a container around it does. Only a strictly larger area replaces the current pick, so on a
// tie the first picture found stays.
void findLanding(const std::shared_ptr<View>& view, Kind kind, bool watchedAbove, Landing& landing) {
  if (!view || view->isHidden()) return;
  const bool watched = watchedFor(*view, kind);
  if (watched && !landing.watched) landing.watched = view;
  const auto picture = std::dynamic_pointer_cast<platform::ui::ImageView>(view);
  if (picture && picture->image() && (watched || watchedAbove)) {
    const auto& size = view->frame().size;
    if (size.width * size.height > landing.area) {
      landing.picture = view;
      landing.area = size.width * size.height;
    }
  }
  for (const auto& subview : view->subviews()) findLanding(subview, kind, watched || watchedAbove, landing);
}

// Every kind without its own case, TapPicture included, is named "tap picture".
const char* gestureName(Kind kind) {
  switch (kind) {
    case Kind::PinchIn:
      return "pinch in";
    case Kind::PinchOut:
      return "pinch out";
    case Kind::DoubleTap:
      return "double-tap";
    case Kind::LongPress:
      return "long-press";
    default:
      return "tap picture";
  }
}

}  // namespace

std::vector<ContentButton> contentButtons(const VisibleScreen& screen) {
  std::vector<ContentButton> found;
  if (screen.front() && screen.front()->isViewLoaded()) collectButtons(screen.front()->view(), found);
  return found;
}

std::optional<std::string> touchPicture(const VisibleScreen& screen, Kind kind) {
  Landing landing;
  if (screen.front() && screen.front()->isViewLoaded()) findLanding(screen.front()->view(), kind, false, landing);
  // A qualifying picture is chosen over the first watched view, even when it lies deeper in the
  // tree.
  const auto target = landing.picture ? landing.picture : landing.watched;
  if (!target) return std::string(gestureName(kind)) + ": nothing on this screen takes it";
  const auto bounds = target->bounds();
  // Only the size of the bounds is used, not their origin: a 320 by 240 view is touched at (160,
  // 120).
  const platform::ui::Point centre{bounds.size.width / 2, bounds.size.height / 2};
  switch (kind) {
    case Kind::PinchIn:
      // Pinch in uses a scale of 0.5 and pinch out a scale of 2.0.
      platform::ui::Touches::pinch(*target, centre, 0.5F);
      break;
    case Kind::PinchOut:
      platform::ui::Touches::pinch(*target, centre, 2.0F);
      break;
    case Kind::DoubleTap:
      platform::ui::Touches::tap(*target, centre, 2);
      break;
    case Kind::LongPress:
      platform::ui::Touches::longPress(*target, centre);
      break;
    // Every other kind, TapPicture included, is a single tap.
    default:
      platform::ui::Touches::tap(*target, centre, 1);
      break;
  }
  return std::nullopt;
}

}  // namespace korvix::app
