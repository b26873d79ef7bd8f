#pragma once

#include "platform/media/LocationCoordinate2D.h"

namespace platform::media {

// A position the device reported: where, how exactly, and when.
struct Location {
  LocationCoordinate2D coordinate;
  // The radius in metres within which the device is, as far as it can tell.
  double horizontalAccuracy = 0;
  // When the position was taken: seconds on the main run loop's virtual clock.
  double timestamp = 0;

  // The distance in metres to `other` over the earth's surface (a sphere of the earth's
  // mean radius, by the haversine formula), whatever their accuracies.
  double distanceFromLocation(const Location& other) const;

  bool operator==(const Location&) const = default;
};

}  // namespace platform::media
