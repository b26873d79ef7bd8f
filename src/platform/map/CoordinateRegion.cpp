/*
 * Checks a map region: its centre must be on the globe, and its span finite and within the whole
 * globe.
 */
#include "platform/map/CoordinateRegion.h"

#include <cmath>

namespace platform::map {

bool isValidRegion(const CoordinateRegion& region) {
  const auto& span = region.span;
  // The bounds are inclusive, so the map's default span of 180 by 360 passes.
  return media::isValidCoordinate(region.center) && std::isfinite(span.latitudeDelta) &&
         std::isfinite(span.longitudeDelta) && span.latitudeDelta >= 0 && span.latitudeDelta <= 180 &&
         span.longitudeDelta >= 0 && span.longitudeDelta <= 360;
}

}  // namespace platform::map
