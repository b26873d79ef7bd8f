#pragma once

#include <cmath>

namespace platform::media {

// A position in degrees.
struct LocationCoordinate2D {
  double latitude = 0;
  double longitude = 0;

  bool operator==(const LocationCoordinate2D&) const = default;
};

// Whether the coordinate is a place on the globe: a latitude from -90 to 90 and a
// longitude from -180 to 180, both finite.
inline bool isValidCoordinate(LocationCoordinate2D coordinate) {
  return std::isfinite(coordinate.latitude) && std::abs(coordinate.latitude) <= 90 &&
         std::isfinite(coordinate.longitude) && std::abs(coordinate.longitude) <= 180;
}

}  // namespace platform::media
