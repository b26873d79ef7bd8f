#pragma once

namespace platform::media {

// A position in degrees.
struct LocationCoordinate2D {
  double latitude = 0;
  double longitude = 0;

  bool operator==(const LocationCoordinate2D&) const = default;
};

}  // namespace platform::media
