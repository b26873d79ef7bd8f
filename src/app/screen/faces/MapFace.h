#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/screen/Element.h"

namespace platform::ui {
class View;
}

namespace korvix::app {

class VisibleScreen;

// A map as the screen's text shows it:
//
//   map: standard | centre 35.500000 139.250000 | span 0.010000 0.010000
//   user location: 35.500000 139.250000        while the map shows it ("not known yet" before)
//   pin: 35.500000 139.250000 | Drag to Move Pin | 35.500000 139.250000 (draggable)
//
// one line per annotation in the order added: its mark ("pin", or "mark" for another view),
// coordinate, title and subtitle when it has them, and whether a person can drag it.
// Coordinates have six decimals and a point, as the device writes them. The marks are the
// map's own subviews.

// The faces' reader of maps (see Faces.h).
std::optional<Element> readMap(const std::shared_ptr<platform::ui::View>& view);

// `drag pin LAT LON`: drags the one pin a person can drag on the map of the frontmost
// screen to the latitude and longitude, in degrees, and lets go there. None when done,
// else why not (no map, no such pin or more than one, a place not on the globe), and
// nothing changes.
std::optional<std::string> dragPin(const VisibleScreen& screen, double latitude, double longitude);

}  // namespace korvix::app
