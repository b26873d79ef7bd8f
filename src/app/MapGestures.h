#pragma once

#include <optional>
#include <string>

namespace korvix::app {

class VisibleScreen;

// `drag pin LAT LON`: drags the one pin a person can drag on the map of the frontmost
// screen to the latitude and longitude, in degrees, and lets go there. None when done,
// else why not (no map, no such pin or more than one, a place not on the globe), and
// nothing changes.
std::optional<std::string> dragPin(const VisibleScreen& screen, double latitude, double longitude);

}  // namespace korvix::app
