#pragma once

#include <optional>
#include <string>

#include "platform/map/Annotation.h"
#include "platform/media/Location.h"

namespace platform::map {

// The device's own position on a map that shows it. The map keeps it up to date while
// it shows the user's position; none otherwise, and until the device first says where it is.
class UserLocation : public Annotation {
 public:
  static constexpr const char* kTitle = "Current Location";

  // The latest position's; 0, 0 while there is none.
  media::LocationCoordinate2D coordinate() const override {
    return location_ ? location_->coordinate : media::LocationCoordinate2D{};
  }
  std::optional<std::string> title() const override { return kTitle; }

  const std::optional<media::Location>& location() const { return location_; }
  // For the map.
  void setLocation(std::optional<media::Location> location) { location_ = std::move(location); }

 private:
  std::optional<media::Location> location_;
};

}  // namespace platform::map
