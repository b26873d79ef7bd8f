/*
 * Renders a map view as text lines. A header line gives the type, centre and span, an optional
 * line gives the user's location, and then one line follows per shown annotation. The helpers
 * build the coordinate and annotation pieces for addMapLines.
 */
#include "app/MapRendering.h"

#include "platform/foundation/Text.h"
#include "platform/map/Annotation.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/MapView.h"
#include "platform/map/PinAnnotationView.h"

namespace korvix::app {
namespace {

using platform::foundation::fixedNotation;
using platform::media::LocationCoordinate2D;

const char* typeName(platform::map::MapType type) {
  switch (type) {
    case platform::map::MapType::Satellite:
      return "satellite";
    case platform::map::MapType::Hybrid:
      return "hybrid";
    // Any map type other than satellite or hybrid renders as standard.
    default:
      return "standard";
  }
}

std::string coordinateText(LocationCoordinate2D coordinate) {
  return fixedNotation(coordinate.latitude) + " " + fixedNotation(coordinate.longitude);
}

std::string annotationLine(const platform::map::Annotation& annotation, const platform::map::AnnotationView& view) {
  // Only a pin view says "pin"; any other annotation view says "mark".
  const bool pin = dynamic_cast<const platform::map::PinAnnotationView*>(&view) != nullptr;
  std::string line = std::string(pin ? "pin: " : "mark: ") + coordinateText(annotation.coordinate());
  // Title and subtitle are each added only when present.
  if (const auto title = annotation.title()) line += " | " + *title;
  if (const auto subtitle = annotation.subtitle()) line += " | " + *subtitle;
  if (view.isDraggable()) line += " (draggable)";
  return line;
}

}  // namespace

bool addMapLines(const platform::ui::View& view, std::vector<std::string>& lines) {
  const auto* map = dynamic_cast<const platform::map::MapView*>(&view);
  if (!map) return false;
  const auto& region = map->region();
  lines.push_back(std::string("map: ") + typeName(map->mapType()) + " | centre " + coordinateText(region.center) +
                  " | span " + fixedNotation(region.span.latitudeDelta) + " " +
                  fixedNotation(region.span.longitudeDelta));
  // The user-location line appears only while the map shows it, and it reads "not known yet" until
  // the location is visible.
  if (map->showsUserLocation()) {
    lines.push_back("user location: " + (map->isUserLocationVisible()
                                             ? coordinateText(map->userLocation()->coordinate())
                                             : std::string("not known yet")));
  }
  for (const auto& annotation : map->annotations()) {
    // The user-location annotation has its own line above, so it is skipped here.
    if (annotation == map->userLocation()) continue;
    const auto mark = map->viewForAnnotation(*annotation);
    // An annotation without a view, or with a hidden one, adds no line.
    if (mark && !mark->isHidden()) lines.push_back(annotationLine(*annotation, *mark));
  }
  return true;
}

}  // namespace korvix::app
