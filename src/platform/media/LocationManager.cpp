#include "platform/media/LocationManager.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"

namespace platform::media {
namespace {

// Where the device is, as a person or a test set it.
struct DevicePosition {
  LocationCoordinate2D coordinate;
  double horizontalAccuracy = 0;
};

std::optional<DevicePosition>& devicePositionSetting() {
  return foundation::processStore<std::optional<DevicePosition>>(
      "device position", [](std::optional<DevicePosition>& position) { position.reset(); });
}

// The managers that are updating, which a move of the device tells. Never destroyed: a
// manager that outlives the statics (one held by the application at exit) still leaves it.
std::vector<LocationManager*>& updatingManagers() {
  static auto* managers = new std::vector<LocationManager*>();
  return *managers;
}

Location locationNow(const DevicePosition& position) {
  return Location{position.coordinate, position.horizontalAccuracy, foundation::RunLoop::main().now()};
}

}  // namespace

LocationManager::~LocationManager() { std::erase(updatingManagers(), this); }

void LocationManager::startUpdatingLocation() {
  if (updating_) return;
  updating_ = true;
  ++period_;
  reportedThisPeriod_ = false;
  updatingManagers().push_back(this);
  if (const auto& position = devicePositionSetting()) postReport(locationNow(*position));
}

void LocationManager::stopUpdatingLocation() {
  if (!updating_) return;
  updating_ = false;
  ++period_;
  std::erase(updatingManagers(), this);
}

void LocationManager::postReport(const Location& location) {
  foundation::RunLoop::main().performOnMainThread(
      [this, alive = std::weak_ptr(alive_), self = weak_from_this(), period = period_, location] {
        // Everything runs on the main thread, so a manager that is still alive here stays
        // so until the report is done; one held by a shared_ptr is held for the delegate.
        if (alive.expired()) return;
        const auto keep = self.lock();
        deliver(location, period);
      });
}

void LocationManager::deliver(const Location& location, std::uint64_t period) {
  if (!updating_ || period != period_) return;
  if (reportedThisPeriod_ && location_ && distanceFilter_ > 0 &&
      location.distanceFromLocation(*location_) < distanceFilter_) {
    return;
  }
  auto oldLocation = std::exchange(location_, location);
  reportedThisPeriod_ = true;
  if (const auto delegate = this->delegate()) delegate->didUpdateToLocation(*this, location, oldLocation);
}

std::optional<std::string> LocationManager::setDevicePosition(LocationCoordinate2D coordinate,
                                                              double horizontalAccuracy) {
  if (!std::isfinite(coordinate.latitude) || std::abs(coordinate.latitude) > 90) {
    return "latitude must be a number from -90 to 90";
  }
  if (!std::isfinite(coordinate.longitude) || std::abs(coordinate.longitude) > 180) {
    return "longitude must be a number from -180 to 180";
  }
  if (!std::isfinite(horizontalAccuracy) || horizontalAccuracy < 0) {
    return "accuracy must be a number of metres, 0 or more";
  }
  const DevicePosition position{coordinate, horizontalAccuracy};
  devicePositionSetting() = position;
  for (auto* manager : updatingManagers()) manager->postReport(locationNow(position));
  return std::nullopt;
}

void LocationManager::clearDevicePosition() { devicePositionSetting().reset(); }

std::optional<LocationCoordinate2D> LocationManager::devicePosition() {
  const auto& position = devicePositionSetting();
  if (!position) return std::nullopt;
  return position->coordinate;
}

}  // namespace platform::media
