/*
 * Prints a map view as text lines and moves its one draggable pin. readMap wraps a MapView in an
 * Element whose print callback calls addMapLines. It marks the element as owning its subviews, so
 * the annotation views show only through this face. dragPin takes the first map element in the
 * screen's content and collects the annotations whose views are shown and draggable. It drags one
 * only when exactly one qualifies and the target coordinate is valid.
 */
#include "app/screen/faces/MapFace.h"

#include <vector>

#include "app/screen/VisibleScreen.h"
#include "platform/foundation/Text.h"
#include "platform/map/Annotation.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/map/PinAnnotationView.h"

namespace korvix::app {
namespace {

using platform::foundation::fixedNotation;
using platform::map::MapView;
using platform::media::LocationCoordinate2D;

const char* typeName(platform::map::MapType type) {
  switch (type) {
    case platform::map::MapType::Satellite:
      return "satellite";
    case platform::map::MapType::Hybrid:
      return "hybrid";
    // Every map type other than satellite and hybrid prints as standard.
    default:
      return "standard";
  }
}

std::string coordinateText(LocationCoordinate2D coordinate) {
  return fixedNotation(coordinate.latitude) + " " + fixedNotation(coordinate.longitude);
}

std::string annotationLine(const platform::map::Annotation& annotation, const platform::map::AnnotationView& view) {
  // The view's dynamic type picks the word: pin views print "pin", every other annotation view
  // prints "mark".
  const bool pin = dynamic_cast<const platform::map::PinAnnotationView*>(&view) != nullptr;
  std::string line = std::string(pin ? "pin: " : "mark: ") + coordinateText(annotation.coordinate());
  if (const auto title = annotation.title()) line += " | " + *title;
  if (const auto subtitle = annotation.subtitle()) line += " | " + *subtitle;
  if (view.isDraggable()) line += " (draggable)";
  return line;
}

void addMapLines(const MapView& map, std::vector<std::string>& lines) {
  const auto& region = map.region();
  lines.push_back(std::string("map: ") + typeName(map.mapType()) + " | centre " + coordinateText(region.center) +
                  " | span " + fixedNotation(region.span.latitudeDelta) + " " +
                  fixedNotation(region.span.longitudeDelta));
  if (map.showsUserLocation()) {
    // The user location's coordinate is read only while it is visible, so userLocation() is
    // dereferenced only then.
    lines.push_back("user location: " + (map.isUserLocationVisible() ? coordinateText(map.userLocation()->coordinate())
                                                                      : std::string("not known yet")));
  }
  for (const auto& annotation : map.annotations()) {
    // The user's own location is an annotation too; it has its own line above and is skipped here,
    // as it is in dragPin.
    if (annotation == map.userLocation()) continue;
    const auto mark = map.viewForAnnotation(*annotation);
    // An annotation with no view, or with a hidden one, prints nothing.
    if (mark && !mark->isHidden()) lines.push_back(annotationLine(*annotation, *mark));
  }
}

}  // namespace

std::optional<Element> readMap(const std::shared_ptr<platform::ui::View>& view) {
  const auto map = std::dynamic_pointer_cast<MapView>(view);
  if (!map) return std::nullopt;
  Element element(Element::Kind::Map, view);
  element.ownsSubviews = true;
  // The lambda holds the shared pointer, so the map stays alive for as long as the element's print
  // callback does.
  element.print = [map](const Printing&, std::vector<std::string>& lines) { addMapLines(*map, lines); };
  return element;
}

std::optional<std::string> dragPin(const VisibleScreen& screen, double latitude, double longitude) {
  std::shared_ptr<MapView> map;
  for (const auto& element : screen.content()) {
    if (element.kind == Element::Kind::Map) {
      // The static cast relies on Map elements being made from a MapView, as readMap makes them.
      map = std::static_pointer_cast<MapView>(element.view);
      break;
    }
  }
  if (!map) return "drag pin: there is no map on screen";
  std::vector<std::shared_ptr<platform::map::Annotation>> draggable;
  for (const auto& annotation : map->annotations()) {
    if (annotation == map->userLocation()) continue;
    const auto view = map->viewForAnnotation(*annotation);
    if (view && !view->isHidden() && view->isDraggable()) draggable.push_back(annotation);
  }
  if (draggable.empty()) return "drag pin: the map has no pin that can be dragged";
  // Two or more draggable pins leave the target unclear, so the count is reported and nothing
  // moves.
  if (draggable.size() > 1) {
    return "drag pin: the map has " + std::to_string(draggable.size()) + " pins that can be dragged";
  }
  const platform::media::LocationCoordinate2D to{latitude, longitude};
  // The coordinate is checked only after exactly one pin is found, so a missing pin is reported
  // before a bad place.
  if (!platform::media::isValidCoordinate(to)) {
    return "drag pin: latitude must be from -90 to 90 and longitude from -180 to 180";
  }
  // A false result from dragAnnotation is reported as a failed drag.
  if (!map->dragAnnotation(draggable.front(), to)) return "drag pin: the pin could not be dragged";
  return std::nullopt;
}

}  // namespace korvix::app
