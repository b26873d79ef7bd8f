/*
 * Tests LocationManager against a simulated device position that the static setDevicePosition sets
 * for every manager at once. A manager reports through its delegate only while updating, and never
 * inside the call that moved the device: each accepted move queues a report that the main run loop
 * delivers on a later turn, with the previous report as oldLocation. The distance filter is
 * measured from the last report, stopping drops queued reports, and each Location's third field
 * follows the loop clock. RecordingDelegate keeps every report and can act on the manager while it
 * is being told.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "FreshProcessTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Location.h"
#include "platform/media/LocationManager.h"

namespace platform::media {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// Metres along a meridian per degree of latitude, on the sphere the distances use.
constexpr double kMetresPerDegree = 6371008.8 * std::numbers::pi / 180;

// `metres` north of `from`.
LocationCoordinate2D north(LocationCoordinate2D from, double metres) {
  // Changes only the latitude. 120 m is 120 / 111194.93 ≈ 0.00108 degrees, so the distance back to
  // `from` comes out as `metres` on the same sphere.
  return {from.latitude + metres / kMetresPerDegree, from.longitude};
}

// Stores every report in order and then calls onReport if it is set, so a test can stop or release
// the manager during delivery.
class RecordingDelegate : public LocationManagerDelegate {
 public:
  struct Report {
    // Used only to compare identity with the managers the test holds.
    LocationManager* manager;
    Location newLocation;
    std::optional<Location> oldLocation;
  };

  void didUpdateToLocation(LocationManager& manager, const Location& newLocation,
                           const std::optional<Location>& oldLocation) override {
    reports.push_back({&manager, newLocation, oldLocation});
    if (onReport) onReport(manager);
  }

  std::vector<Report> reports;
  // Runs after the report is stored, so a report counts even when the callback releases the
  // manager.
  std::function<void(LocationManager&)> onReport;
};

class LocationManagerTest : public korvix::testing::FreshProcessTest {
 protected:
  // Reports are delivered on the main loop, so tests drive that loop to receive them.
  static foundation::RunLoop& loop() { return foundation::RunLoop::main(); }

  // The filter and the delegate are set before the start so that the first queued report already
  // goes to this delegate under this filter.
  std::shared_ptr<LocationManager> updatingManager(double distanceFilter = LocationManager::kDistanceFilterNone) {
    auto manager = std::make_shared<LocationManager>();
    manager->setDistanceFilter(distanceFilter);
    manager->setDelegate(delegate_);
    manager->startUpdatingLocation();
    return manager;
  }

  static void setPosition(LocationCoordinate2D coordinate) {
    // nullopt means the position was accepted; otherwise the answer is a text reason, as the
    // off-globe test checks.
    ASSERT_EQ(LocationManager::setDevicePosition(coordinate), std::nullopt);
  }

  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  const LocationCoordinate2D home_{52.52, 13.405};
};

TEST_F(LocationManagerTest, SettingsReadBackAndDefaultToTheBestReportingEveryMove) {
  LocationManager manager;
  EXPECT_EQ(manager.desiredAccuracy(), LocationManager::kAccuracyBest);
  EXPECT_EQ(manager.distanceFilter(), LocationManager::kDistanceFilterNone);
  EXPECT_EQ(manager.headingOrientation(), LocationManager::DeviceOrientation::Portrait);
  EXPECT_FALSE(manager.isUpdating());
  EXPECT_EQ(manager.location(), std::nullopt);
  EXPECT_EQ(manager.delegate(), nullptr);

  manager.setDesiredAccuracy(30);
  manager.setDistanceFilter(100);
  manager.setHeadingOrientation(LocationManager::DeviceOrientation::LandscapeLeft);
  manager.setDelegate(delegate_);
  EXPECT_EQ(manager.desiredAccuracy(), 30);
  EXPECT_EQ(manager.distanceFilter(), 100);
  EXPECT_EQ(manager.headingOrientation(), LocationManager::DeviceOrientation::LandscapeLeft);
  EXPECT_EQ(manager.delegate(), delegate_);

  manager.startUpdatingLocation();
  EXPECT_TRUE(manager.isUpdating());
  manager.stopUpdatingLocation();
  EXPECT_FALSE(manager.isUpdating());

  // The delegate is not kept.
  delegate_.reset();
  // The manager does not own its delegate: once the test's only shared_ptr is reset, delegate()
  // gives null.
  EXPECT_EQ(manager.delegate(), nullptr);
}

TEST_F(LocationManagerTest, HeadingUpdatesRunApartFromLocationUpdatesAndReportNothing) {
  setPosition(home_);
  auto manager = std::make_shared<LocationManager>();
  manager->setDelegate(delegate_);
  EXPECT_FALSE(manager->isUpdatingHeading());

  // Heading updates have their own switch. Starting them leaves isUpdating false, and running the
  // loop queues no report.
  manager->startUpdatingHeading();
  EXPECT_TRUE(manager->isUpdatingHeading());
  EXPECT_FALSE(manager->isUpdating());
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->reports, IsEmpty());  // the heading gives no position

  // Starting and stopping location updates leaves the heading switch as it was.
  manager->startUpdatingLocation();
  manager->stopUpdatingLocation();
  EXPECT_TRUE(manager->isUpdatingHeading());
  manager->startUpdatingLocation();
  manager->stopUpdatingHeading();
  // A second stop of heading updates does nothing more and does not touch location updates.
  manager->stopUpdatingHeading();
  EXPECT_FALSE(manager->isUpdatingHeading());
  EXPECT_TRUE(manager->isUpdating());
  loop().runUntilIdle();
  // The one report comes from the location updates that were started again at home.
  EXPECT_THAT(delegate_->reports, SizeIs(1));
}

TEST_F(LocationManagerTest, TheHaversineDistanceFollowsTheEarthsSurface) {
  const auto at = [](double latitude, double longitude) { return Location{{latitude, longitude}, 5, 0}; };
  // One degree of latitude is kMetresPerDegree, about 111195 m.
  EXPECT_NEAR(at(0, 0).distanceFromLocation(at(1, 0)), kMetresPerDegree, 1e-6);
  EXPECT_NEAR(at(0, 0).distanceFromLocation(at(0, 180)), 180 * kMetresPerDegree, 1e-3);
  // Pole to pole is half a great circle whatever the longitudes.
  EXPECT_NEAR(at(90, 0).distanceFromLocation(at(-90, 77)), 180 * kMetresPerDegree, 1e-3);
  // Across the date line, the short way round.
  EXPECT_NEAR(at(0, 179.5).distanceFromLocation(at(0, -179.5)), kMetresPerDegree, 1e-6);
  // Berlin to Paris, some 878 km.
  EXPECT_NEAR(at(52.52, 13.405).distanceFromLocation(at(48.8566, 2.3522)) / 1000, 878, 2);
  // Identical points give exactly zero.
  EXPECT_EQ(at(10, 20).distanceFromLocation(at(10, 20)), 0);
}

TEST_F(LocationManagerTest, ReportsComeOnALaterTurnWithThePreviousPosition) {
  // Without a known position, starting reports nothing.
  auto manager = updatingManager();
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->reports, IsEmpty());

  // The clock moves to 2 before the position is set, and that 2 appears as the third field of
  // `first`.
  loop().advance(2);
  setPosition(home_);
  EXPECT_THAT(delegate_->reports, IsEmpty());  // never inside the call
  loop().runOneTurn();
  ASSERT_THAT(delegate_->reports, SizeIs(1));
  // With no accuracy given, the default horizontal accuracy is used.
  const Location first{home_, LocationManager::kDefaultHorizontalAccuracy, 2};
  EXPECT_EQ(delegate_->reports[0].manager, manager.get());
  EXPECT_EQ(delegate_->reports[0].newLocation, first);
  EXPECT_EQ(delegate_->reports[0].oldLocation, std::nullopt);
  EXPECT_EQ(manager->location(), first);

  loop().advance(5);
  const LocationCoordinate2D away{-33.8688, 151.2093};
  // Accuracy 65 is carried into the report, and the time field reads 2 + 5 = 7.
  ASSERT_EQ(LocationManager::setDevicePosition(away, 65), std::nullopt);
  EXPECT_EQ(LocationManager::devicePosition(), away);
  loop().runOneTurn();
  ASSERT_THAT(delegate_->reports, SizeIs(2));
  EXPECT_EQ(delegate_->reports[1].newLocation, (Location{away, 65, 7}));
  EXPECT_EQ(delegate_->reports[1].oldLocation, first);

  // A manager started where the position is known reports it on the next turn.
  auto late = updatingManager();
  // Starting queues a report of the known position; the start call itself delivers nothing.
  EXPECT_THAT(delegate_->reports, SizeIs(2));
  loop().runOneTurn();
  ASSERT_THAT(delegate_->reports, SizeIs(3));
  EXPECT_EQ(delegate_->reports[2].manager, late.get());
  EXPECT_EQ(delegate_->reports[2].newLocation.coordinate, away);

  // A device that no longer knows where it is reports nothing, and neither does a start.
  LocationManager::clearDevicePosition();
  EXPECT_EQ(LocationManager::devicePosition(), std::nullopt);
  // Restarting without a known position queues nothing, yet location() keeps the last report.
  manager->stopUpdatingLocation();
  manager->startUpdatingLocation();
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->reports, SizeIs(3));
  EXPECT_EQ(manager->location()->coordinate, away);  // the last report is kept
}

TEST_F(LocationManagerTest, MovesNearerThanTheDistanceFilterToTheLastReportAreNotReported) {
  setPosition(home_);
  // Filter of 100 m; the first report goes whatever the filter.
  auto manager = updatingManager(100);
  loop().runOneTurn();
  ASSERT_THAT(delegate_->reports, SizeIs(1));  // the first report always goes

  // Creeping on: 60 m, then 90 m from the last report stay quiet; 120 m is reported.
  for (const double metres : {60.0, 90.0, 99.0, 120.0}) {
    // Each step is measured from home, the last report: 60, 90 and 99 are under 100 and stay
    // quiet, while 120 is reported.
    setPosition(north(home_, metres));
    loop().runOneTurn();
  }
  ASSERT_THAT(delegate_->reports, SizeIs(2));
  EXPECT_NEAR(delegate_->reports[1].newLocation.distanceFromLocation(delegate_->reports[0].newLocation), 120, 1e-6);
  EXPECT_EQ(delegate_->reports[1].oldLocation->coordinate, home_);

  // Going back 50 m is no move worth telling; 101 m from the report is.
  setPosition(north(home_, 70));
  loop().runOneTurn();
  EXPECT_THAT(delegate_->reports, SizeIs(2));
  // From the report at 120 m, 70 m was only 50 m back. 19 m is 101 m back, which passes the
  // filter.
  setPosition(north(home_, 19));
  loop().runOneTurn();
  EXPECT_THAT(delegate_->reports, SizeIs(3));

  // After a restart the first report goes again, however near.
  manager->stopUpdatingLocation();
  // A restart forgets the last report, so the unchanged position at 19 m is reported again.
  manager->startUpdatingLocation();
  loop().runOneTurn();
  ASSERT_THAT(delegate_->reports, SizeIs(4));
  EXPECT_EQ(delegate_->reports[3].newLocation.coordinate, north(home_, 19));

  // Without a filter every position set is reported, the same one again too.
  manager->setDistanceFilter(LocationManager::kDistanceFilterNone);
  // With no filter each setPosition queues its own report: two calls in one turn make 4 + 2 = 6,
  // including the first, which repeats the last position.
  setPosition(north(home_, 19));
  setPosition(north(home_, 20));
  loop().runOneTurn();
  EXPECT_THAT(delegate_->reports, SizeIs(6));
}

TEST_F(LocationManagerTest, StoppingDropsReportsNotYetDelivered) {
  setPosition(home_);
  auto manager = updatingManager();
  // Stopping in the same turn as the start drops the queued first report.
  manager->stopUpdatingLocation();
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->reports, IsEmpty());

  // A stopped manager is not told of moves.
  setPosition(north(home_, 500));
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->reports, IsEmpty());

  // A move queued before a stop is dropped; a restart in the same turn reports once.
  manager->startUpdatingLocation();
  // The restart reports the position 500 m north, set while the manager was stopped.
  loop().runOneTurn();
  ASSERT_THAT(delegate_->reports, SizeIs(1));
  setPosition(north(home_, 1000));
  // The stop drops the queued 1000 m move, and the start after it queues the current position, so
  // it is delivered once.
  manager->stopUpdatingLocation();
  manager->startUpdatingLocation();
  loop().runUntilIdle();
  ASSERT_THAT(delegate_->reports, SizeIs(2));
  EXPECT_EQ(delegate_->reports[1].newLocation.coordinate, north(home_, 1000));

  // A manager that ends with a report queued is not reached.
  setPosition(home_);
  // Releasing the manager with a report queued means nothing reaches the delegate, either then or
  // for later moves.
  manager.reset();
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->reports, SizeIs(2));
  setPosition(north(home_, 5));
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->reports, SizeIs(2));
}

TEST_F(LocationManagerTest, EachUpdatingManagerIsToldOnItsOwn) {
  auto everyMove = updatingManager();
  auto coarse = updatingManager(1000);
  setPosition(home_);
  // Both managers report the first position, in the order they were started.
  loop().runOneTurn();
  ASSERT_THAT(delegate_->reports, SizeIs(2));
  EXPECT_EQ(delegate_->reports[0].manager, everyMove.get());
  EXPECT_EQ(delegate_->reports[1].manager, coarse.get());

  setPosition(north(home_, 300));
  // 300 m is under the coarse filter of 1000 m, so only everyMove reports.
  loop().runOneTurn();
  ASSERT_THAT(delegate_->reports, SizeIs(3));
  EXPECT_EQ(delegate_->reports[2].manager, everyMove.get());

  everyMove->stopUpdatingLocation();
  setPosition(north(home_, 1500));
  // 1500 m from home, the coarse manager's last report, passes its filter. The stopped manager
  // keeps its last location, 300 m north.
  loop().runOneTurn();
  ASSERT_THAT(delegate_->reports, SizeIs(4));
  EXPECT_EQ(delegate_->reports[3].manager, coarse.get());
  EXPECT_EQ(delegate_->reports[3].oldLocation->coordinate, home_);
  EXPECT_EQ(everyMove->location()->coordinate, north(home_, 300));
}

TEST_F(LocationManagerTest, ADelegateMayStopOrLetGoOfItsManagerWhileTold) {
  auto manager = updatingManager();
  auto other = updatingManager();
  // Runs during delivery. The manager being told is released through its last reference, and the
  // other one is stopped from inside its own report.
  delegate_->onReport = [&](LocationManager& told) {
    if (&told == manager.get()) {
      manager.reset();  // the last reference to the manager being told
    } else {
      told.stopUpdatingLocation();
    }
  };
  setPosition(home_);
  loop().runUntilIdle();
  // Each manager got its one report, so releasing or stopping during delivery did not keep the
  // other from being told.
  EXPECT_THAT(delegate_->reports, SizeIs(2));
  EXPECT_EQ(manager, nullptr);
  EXPECT_FALSE(other->isUpdating());
  setPosition(north(home_, 100));
  loop().runUntilIdle();
  // Neither manager is told of the next move.
  EXPECT_THAT(delegate_->reports, SizeIs(2));
}

TEST_F(LocationManagerTest, PositionsOffTheGlobeAreRefusedWithAReason) {
  setPosition(home_);
  auto manager = updatingManager();
  loop().runOneTurn();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // reason is a word that the refusal text must contain.
  struct Case {
    double latitude, longitude, accuracy;
    const char* reason;
  } const cases[] = {
      {90.000001, 0, 10, "latitude"},  {-91, 0, 10, "latitude"},    {nan, 0, 10, "latitude"},
      {inf, 0, 10, "latitude"},        {0, 180.5, 10, "longitude"}, {0, -181, 10, "longitude"},
      {0, nan, 10, "longitude"},       {0, -inf, 10, "longitude"},  {0, 0, -1, "accuracy"},
      {0, 0, nan, "accuracy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.longitude));
    // Each refused position returns its reason and leaves devicePosition at home_, queuing
    // nothing.
    const auto answer = LocationManager::setDevicePosition({c.latitude, c.longitude}, c.accuracy);
    ASSERT_TRUE(answer.has_value());
    EXPECT_THAT(*answer, ::testing::HasSubstr(c.reason));
    EXPECT_EQ(LocationManager::devicePosition(), home_);
  }
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->reports, SizeIs(1));

  // The edges of the globe are places like any other.
  for (const LocationCoordinate2D edge : {LocationCoordinate2D{90, 180}, LocationCoordinate2D{-90, -180}}) {
    // Latitude ±90 with longitude ±180 and accuracy 0 are accepted. With no filter each queues a
    // report, giving 1 + 2 = 3.
    EXPECT_EQ(LocationManager::setDevicePosition(edge, 0), std::nullopt);
  }
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->reports, SizeIs(3));
}

}  // namespace
}  // namespace platform::media
