#pragma once

#include "platform/media/LocationCoordinate2D.h"

namespace platform::map {

using media::LocationCoordinate2D;

// How much of the globe a map shows, in degrees from edge to edge.
struct CoordinateSpan {
  double latitudeDelta = 0;
  double longitudeDelta = 0;

  bool operator==(const CoordinateSpan&) const = default;
};

// The part of the globe a map shows: its centre and its span.
struct CoordinateRegion {
  LocationCoordinate2D center;
  CoordinateSpan span;

  bool operator==(const CoordinateRegion&) const = default;
};

// Whether a map can show the region: its centre is a place on the globe, and its span is
// finite, not negative, and no more than the whole globe (180 by 360 degrees).
bool isValidRegion(const CoordinateRegion& region);

}  // namespace platform::map
