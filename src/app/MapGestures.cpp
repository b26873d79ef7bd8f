/*
 * Carries out `drag pin` on the first shown map of the frontmost screen. shownMap searches the
 * screen's view tree depth first and skips hidden subtrees. dragPin then requires exactly one
 * draggable pin before it moves that pin.
 */
#include "app/MapGestures.h"

#include <memory>
#include <vector>

#include "app/VisibleScreen.h"
#include "platform/map/Annotation.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/ui/ViewController.h"

namespace korvix::app {
namespace {

using platform::map::MapView;

// The first map on show in the view's tree, depth first.
std::shared_ptr<MapView> shownMap(const std::shared_ptr<platform::ui::View>& view) {
  if (!view || view->isHidden()) return nullptr;
  if (auto map = std::dynamic_pointer_cast<MapView>(view)) return map;
  for (const auto& subview : view->subviews()) {
    if (auto map = shownMap(subview)) return map;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> dragPin(const VisibleScreen& screen, double latitude, double longitude) {
  const auto map = screen.front() && screen.front()->isViewLoaded() ? shownMap(screen.front()->view()) : nullptr;
  if (!map) return "drag pin: there is no map on screen";
  std::vector<std::shared_ptr<platform::map::Annotation>> draggable;
  for (const auto& annotation : map->annotations()) {
    // The user's own location is never a pin to drag.
    if (annotation == map->userLocation()) continue;
    const auto view = map->viewForAnnotation(*annotation);
    // A pin counts only when its view is shown and draggable.
    if (view && !view->isHidden() && view->isDraggable()) draggable.push_back(annotation);
  }
  if (draggable.empty()) return "drag pin: the map has no pin that can be dragged";
  // With two draggable pins, the answer is "the map has 2 pins that can be dragged".
  if (draggable.size() > 1) {
    return "drag pin: the map has " + std::to_string(draggable.size()) + " pins that can be dragged";
  }
  const platform::media::LocationCoordinate2D to{latitude, longitude};
  // The pin checks come before the coordinate check, so a bad place on a map with no pin reports
  // the missing pin.
  if (!platform::media::isValidCoordinate(to)) {
    return "drag pin: latitude must be from -90 to 90 and longitude from -180 to 180";
  }
  if (!map->dragAnnotation(draggable.front(), to)) return "drag pin: the pin could not be dragged";
  return std::nullopt;
}

}  // namespace korvix::app
