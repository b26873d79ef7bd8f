#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/Location.h"
#include "platform/media/LocationCoordinate2D.h"

namespace platform::media {

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  // A new position; `oldLocation` is the one reported before it, none for the first.
  virtual void didUpdateToLocation(LocationManager& /*manager*/, const Location& /*newLocation*/,
                                   const std::optional<Location>& /*oldLocation*/) {}
};

// Tells its delegate where the device is while it is updating. The device's position is
// a process-wide setting, none until a test or a person sets it (setDevicePosition).
//
// Reports come on a later turn of the main run loop, never inside the call that caused
// them: one when updating starts and a position is known, and one each time the position
// is set while updating, unless it lies nearer than the distance filter to the position
// last reported (the first report of each start always goes). Stopping drops reports not
// yet delivered. Use it from the main thread.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
 public:
  // How the device is held, with the platform's numbering; headings are given for it.
  enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
  };

  // Every move is reported.
  static constexpr double kDistanceFilterNone = -1;
  // The best accuracy the device can give.
  static constexpr double kAccuracyBest = -1;
  // How exactly the device knows a position set without an accuracy, in metres.
  static constexpr double kDefaultHorizontalAccuracy = 10;

  LocationManager() = default;
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  // In metres; kAccuracyBest unless set.
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
  // In metres; kDistanceFilterNone unless set. None, 0 or less (or not a number) reports
  // every move.
  double distanceFilter() const { return distanceFilter_; }
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }
  // Portrait unless set.
  DeviceOrientation headingOrientation() const { return headingOrientation_; }
  void setHeadingOrientation(DeviceOrientation orientation) { headingOrientation_ = orientation; }

  // Not kept: whoever sets the delegate keeps it alive.
  std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Starting while updating changes nothing; stopping while not updating neither.
  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdating() const { return updating_; }

  // Whether the manager follows the compass. The headless device has none, so no heading
  // is ever reported: only the state is kept, apart from the location updates.
  void startUpdatingHeading() { updatingHeading_ = true; }
  void stopUpdatingHeading() { updatingHeading_ = false; }
  bool isUpdatingHeading() const { return updatingHeading_; }

  // The position this manager reported last, kept after it stops; none before its first.
  const std::optional<Location>& location() const { return location_; }

  // --- the device ------------------------------------------------------------------------
  // Moves the device to `coordinate`, known within `horizontalAccuracy` metres, and tells
  // the updating managers. A latitude beyond ±90, a longitude beyond ±180, a negative
  // accuracy or anything not a finite number is refused: the answer says why (a line a
  // person can read) and nothing changes. None on success.
  static std::optional<std::string> setDevicePosition(LocationCoordinate2D coordinate,
                                                      double horizontalAccuracy = kDefaultHorizontalAccuracy);
  // The device no longer knows where it is; nothing is reported until it does again.
  static void clearDevicePosition();
  static std::optional<LocationCoordinate2D> devicePosition();

 private:
  // Queues a report of `location` for the next turn, for the current updating period.
  void postReport(const Location& location);
  void deliver(const Location& location, std::uint64_t period);

  double desiredAccuracy_ = kAccuracyBest;
  double distanceFilter_ = kDistanceFilterNone;
  DeviceOrientation headingOrientation_ = DeviceOrientation::Portrait;
  std::weak_ptr<LocationManagerDelegate> delegate_;
  bool updating_ = false;
  bool updatingHeading_ = false;
  // Counts starts and stops, so that a report queued in an earlier period is dropped.
  std::uint64_t period_ = 0;
  bool reportedThisPeriod_ = false;
  std::optional<Location> location_;
  // Queued reports hold it weakly, to know whether the manager is still there.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace platform::media
