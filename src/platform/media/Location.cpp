/*
 * Converts both positions to radians, forms the haversine of their central angle, and scales that
 * angle by the mean earth radius.
 */
#include "platform/media/Location.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::media {

namespace {

constexpr double kEarthMeanRadius = 6371008.8;  // metres

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

double Location::distanceFromLocation(const Location& other) const {
  const double lat1 = radians(coordinate.latitude);
  const double lat2 = radians(other.coordinate.latitude);
  const double dLat = lat2 - lat1;
  // The difference is taken in degrees before conversion. For 179 and -179 this gives -358°, whose
  // squared half-angle sine equals that of 2°, so the short way is measured.
  const double dLon = radians(other.coordinate.longitude - coordinate.longitude);
  const double sinLat = std::sin(dLat / 2);
  const double sinLon = std::sin(dLon / 2);
  // Rounding can push the haversine a hair past 1 for antipodes.
  const double h = std::clamp(sinLat * sinLat + std::cos(lat1) * std::cos(lat2) * sinLon * sinLon, 0.0, 1.0);
  return 2 * kEarthMeanRadius * std::asin(std::sqrt(h));
}

}  // namespace platform::media
