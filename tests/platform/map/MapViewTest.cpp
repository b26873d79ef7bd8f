// The map as the location form uses it: its region, its pins and their views, the
// user's position, and a person dragging a pin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FreshProcessTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/DraggablePlacemark.h"
#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/media/LocationManager.h"

namespace platform::map {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using DragState = AnnotationView::DragState;

const char* name(DragState state) {
  switch (state) {
    case DragState::None:
      return "None";
    case DragState::Starting:
      return "Starting";
    case DragState::Dragging:
      return "Dragging";
    case DragState::Canceling:
      return "Canceling";
    case DragState::Ending:
      return "Ending";
  }
  return "?";
}

// Gives pins as a form does: a view from the map's reuse queue if there is one, else a new
// draggable pin; none for the user's position. Writes down what it hears.
class RecordingDelegate : public MapViewDelegate {
 public:
  std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map,
                                                    const std::shared_ptr<Annotation>& annotation) override {
    asked.push_back(annotation);
    if (std::dynamic_pointer_cast<UserLocation>(annotation) || givesNone) return nullptr;
    if (auto view = map.dequeueReusableAnnotationViewWithIdentifier("PinIdentifier")) {
      view->setAnnotation(annotation);
      return view;
    }
    return DraggablePlacemark::makePinView(annotation, "PinIdentifier");
  }
  void didChangeDragState(MapView& /*map*/, AnnotationView& view, DragState newState, DragState oldState) override {
    const auto coordinate = view.annotation()->coordinate();
    events.push_back(std::string(name(oldState)) + " -> " + name(newState) + " at " +
                     std::to_string(coordinate.latitude) + " " + std::to_string(coordinate.longitude));
    EXPECT_EQ(view.dragState(), newState);
  }
  void regionDidChangeAnimated(MapView& map, bool animated) override {
    events.push_back(std::string("region ") + (animated ? "animated" : "not animated") + " " +
                     std::to_string(map.region().center.latitude));
  }

  bool givesNone = false;
  std::vector<std::shared_ptr<Annotation>> asked;
  std::vector<std::string> events;
};

class MapViewTest : public korvix::testing::FreshProcessTest {
 protected:
  void TearDown() override {
    map_.reset();
    FreshProcessTest::TearDown();
  }
  static foundation::RunLoop& loop() { return foundation::RunLoop::main(); }

  std::shared_ptr<DraggablePlacemark> pinAt(double latitude, double longitude) {
    auto pin = std::make_shared<DraggablePlacemark>(media::LocationCoordinate2D{latitude, longitude});
    pin->setTitle("Drag to Move Pin");
    return pin;
  }

  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<MapView> map_ = [this] {
    auto map = std::make_shared<MapView>(ui::Rect{{0, 0}, {320, 416}});
    map->setDelegate(delegate_);
    return map;
  }();
};

TEST_F(MapViewTest, ARegionIsShownAtOnceAndTheDelegateHearsOfItOnALaterTurn) {
  EXPECT_EQ(map_->mapType(), MapType::Standard);
  EXPECT_EQ(map_->region(), (CoordinateRegion{{0, 0}, {180, 360}}));
  EXPECT_EQ(map_->lastRegionChangeAnimated(), std::nullopt);

  const CoordinateRegion tokyo{{35.5, 139.25}, {0.01, 0.01}};
  ASSERT_TRUE(map_->setRegion(tokyo, true));
  EXPECT_EQ(map_->region(), tokyo);
  EXPECT_EQ(map_->lastRegionChangeAnimated(), true);
  EXPECT_THAT(delegate_->events, IsEmpty());
  loop().runOneTurn();
  EXPECT_THAT(delegate_->events, ElementsAre("region animated 35.500000"));

  ASSERT_TRUE(map_->setCenterCoordinate({-33.75, 151.125}, false));
  EXPECT_EQ(map_->region(), (CoordinateRegion{{-33.75, 151.125}, {0.01, 0.01}}));
  EXPECT_EQ(map_->centerCoordinate(), (media::LocationCoordinate2D{-33.75, 151.125}));
  EXPECT_EQ(map_->lastRegionChangeAnimated(), false);
  loop().runOneTurn();
  EXPECT_THAT(delegate_->events, ElementsAre("region animated 35.500000", "region not animated -33.750000"));

  // The edges of the globe are regions like any other; what lies beyond changes nothing.
  EXPECT_TRUE(map_->setRegion({{-90, 180}, {0, 0}}, false));
  EXPECT_TRUE(map_->setRegion({{90, -180}, {180, 360}}, false));
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const CoordinateRegion invalid[] = {
      {{90.5, 0}, {1, 1}}, {{0, -180.5}, {1, 1}}, {{nan, 0}, {1, 1}}, {{0, inf}, {1, 1}}, {{0, 0}, {-1, 1}},
      {{0, 0}, {1, -0.1}}, {{0, 0}, {181, 1}},    {{0, 0}, {1, 361}}, {{0, 0}, {nan, 1}}, {{0, 0}, {1, inf}},
  };
  for (const auto& region : invalid) {
    EXPECT_FALSE(map_->setRegion(region, true));
    if (!media::isValidCoordinate(region.center)) {
      EXPECT_FALSE(map_->setCenterCoordinate(region.center, true));
    }
  }
  EXPECT_EQ(map_->region(), (CoordinateRegion{{90, -180}, {180, 360}}));
  EXPECT_EQ(map_->lastRegionChangeAnimated(), false);
  loop().runUntilIdle();
  EXPECT_EQ(delegate_->events.size(), 4U);

  // A map gone before it could tell is not reached.
  map_->setRegion(CoordinateRegion{{1, 1}, {1, 1}}, true);
  map_.reset();
  loop().runUntilIdle();
  EXPECT_EQ(delegate_->events.size(), 4U);
}

TEST_F(MapViewTest, EachAnnotationGetsItsViewWhenAddedAndViewsAreReusedByIdentifier) {
  const auto first = pinAt(35.5, 139.25);
  map_->addAnnotation(first);
  EXPECT_THAT(delegate_->asked, ElementsAre(first));
  const auto view = map_->viewForAnnotation(*first);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<PinAnnotationView>(view), nullptr);
  EXPECT_EQ(view->annotation(), first);
  EXPECT_EQ(view->reuseIdentifier(), "PinIdentifier");
  EXPECT_TRUE(view->isDraggable());
  EXPECT_TRUE(view->canShowCallout());
  EXPECT_EQ(view->dragState(), DragState::None);
  EXPECT_EQ(view->superview(), map_);
  EXPECT_THAT(map_->annotations(), ElementsAre(first));

  // Added again: nothing new is asked for.
  map_->addAnnotation(first);
  map_->addAnnotation(nullptr);
  EXPECT_THAT(delegate_->asked, SizeIs(1));
  EXPECT_THAT(map_->annotations(), ElementsAre(first));

  // Taken off, its view waits for the next pin, which gets it.
  map_->removeAnnotation(first);
  EXPECT_THAT(map_->annotations(), IsEmpty());
  EXPECT_EQ(map_->viewForAnnotation(*first), nullptr);
  EXPECT_EQ(view->superview(), nullptr);
  EXPECT_EQ(view->annotation(), nullptr);
  const auto second = pinAt(-33.75, 151.125);
  map_->addAnnotation(second);
  EXPECT_EQ(map_->viewForAnnotation(*second), view);
  EXPECT_EQ(view->annotation(), second);
  EXPECT_EQ(map_->dequeueReusableAnnotationViewWithIdentifier("PinIdentifier"), nullptr);

  // Another map (a screen's view made anew) asks for a view of its own for the same pin.
  auto other = std::make_shared<MapView>();
  other->setDelegate(delegate_);
  other->addAnnotation(second);
  ASSERT_NE(other->viewForAnnotation(*second), nullptr);
  EXPECT_NE(other->viewForAnnotation(*second), view);
  EXPECT_EQ(map_->viewForAnnotation(*second), view);

  // Without a view from the delegate the map puts its own pin: with a callout, not draggable.
  delegate_->givesNone = true;
  const auto third = pinAt(1, 2);
  map_->addAnnotation(third);
  const auto own = std::dynamic_pointer_cast<PinAnnotationView>(map_->viewForAnnotation(*third));
  ASSERT_NE(own, nullptr);
  EXPECT_FALSE(own->isDraggable());
  EXPECT_TRUE(own->canShowCallout());
  EXPECT_EQ(own->annotation(), third);
  EXPECT_THAT(map_->annotations(), ElementsAre(second, third));
  // It has no identifier, so it is not kept for reuse.
  map_->removeAnnotation(third);
  EXPECT_EQ(map_->dequeueReusableAnnotationViewWithIdentifier(""), nullptr);
}

TEST_F(MapViewTest, AReusedViewComesBackWithItsDragOver) {
  const auto pin = pinAt(35.5, 139.25);
  map_->addAnnotation(pin);
  const auto view = map_->viewForAnnotation(*pin);
  view->setDragState(DragState::Dragging);  // as a view left mid-drag would be
  map_->removeAnnotation(pin);
  EXPECT_EQ(map_->dequeueReusableAnnotationViewWithIdentifier("OtherIdentifier"), nullptr);
  EXPECT_EQ(map_->dequeueReusableAnnotationViewWithIdentifier("PinIdentifier"), view);
  EXPECT_EQ(view->dragState(), DragState::None);
}

TEST_F(MapViewTest, TheUsersPositionIsAnAnnotationWhileShownAndKnown) {
  map_->setShowsUserLocation(true);
  loop().runUntilIdle();
  EXPECT_TRUE(map_->showsUserLocation());
  EXPECT_FALSE(map_->isUserLocationVisible());  // the device does not know where it is
  EXPECT_THAT(map_->annotations(), IsEmpty());
  EXPECT_EQ(map_->userLocation()->location(), std::nullopt);

  ASSERT_EQ(media::LocationManager::setDevicePosition({35.5, 139.25}), std::nullopt);
  EXPECT_THAT(map_->annotations(), IsEmpty());  // never inside the call
  loop().runOneTurn();
  ASSERT_TRUE(map_->isUserLocationVisible());
  const std::shared_ptr<Annotation> user = map_->userLocation();
  EXPECT_THAT(map_->annotations(), ElementsAre(user));
  EXPECT_EQ(user->coordinate(), (media::LocationCoordinate2D{35.5, 139.25}));
  EXPECT_EQ(user->title(), "Current Location");
  // The delegate is asked, gives none, and the map puts its own mark.
  EXPECT_THAT(delegate_->asked, ElementsAre(user));
  const auto mark = map_->viewForAnnotation(*user);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<PinAnnotationView>(mark), nullptr);
  EXPECT_FALSE(mark->isDraggable());

  // It follows the device, and is asked for once.
  ASSERT_EQ(media::LocationManager::setDevicePosition({-33.75, 151.125}), std::nullopt);
  loop().runOneTurn();
  EXPECT_EQ(user->coordinate(), (media::LocationCoordinate2D{-33.75, 151.125}));
  EXPECT_THAT(delegate_->asked, SizeIs(1));
  // The user's position is not a pin a person can drag.
  EXPECT_FALSE(map_->dragAnnotation(user, {1, 1}));
  map_->removeAnnotation(user);
  EXPECT_TRUE(map_->isUserLocationVisible());

  map_->setShowsUserLocation(false);
  EXPECT_FALSE(map_->isUserLocationVisible());
  EXPECT_THAT(map_->annotations(), IsEmpty());
  EXPECT_EQ(map_->userLocation()->location(), std::nullopt);
  EXPECT_EQ(map_->viewForAnnotation(*user), nullptr);
  ASSERT_EQ(media::LocationManager::setDevicePosition({10, 20}), std::nullopt);
  loop().runUntilIdle();
  EXPECT_THAT(map_->annotations(), IsEmpty());

  // Shown again where the device knows its place: on the next turn, the same object.
  map_->setShowsUserLocation(true);
  EXPECT_FALSE(map_->isUserLocationVisible());
  loop().runOneTurn();
  EXPECT_THAT(map_->annotations(), ElementsAre(user));
  EXPECT_EQ(user->coordinate(), (media::LocationCoordinate2D{10, 20}));
  EXPECT_THAT(delegate_->asked, SizeIs(2));

  // A map gone with a report on its way is not reached.
  ASSERT_EQ(media::LocationManager::setDevicePosition({11, 21}), std::nullopt);
  map_.reset();
  loop().runUntilIdle();
  EXPECT_THAT(delegate_->asked, SizeIs(2));
}

TEST_F(MapViewTest, DraggingRunsTheDragStatesAndTheMapMovesThePinAsTheFingerLifts) {
  const auto pin = pinAt(35.5, 139.25);
  map_->addAnnotation(pin);
  ASSERT_TRUE(map_->dragAnnotation(pin, {-33.75, 151.125}));
  EXPECT_THAT(delegate_->events,
              ElementsAre("None -> Starting at 35.500000 139.250000", "Starting -> Dragging at 35.500000 139.250000",
                          "Dragging -> Ending at -33.750000 151.125000", "Ending -> None at -33.750000 151.125000"));
  EXPECT_EQ(pin->coordinate(), (media::LocationCoordinate2D{-33.75, 151.125}));
  EXPECT_EQ(map_->viewForAnnotation(*pin)->dragState(), DragState::None);

  // A drag given up leaves the pin where it was.
  delegate_->events.clear();
  ASSERT_TRUE(map_->cancelDragOfAnnotation(pin));
  EXPECT_THAT(
      delegate_->events,
      ElementsAre("None -> Starting at -33.750000 151.125000", "Starting -> Dragging at -33.750000 151.125000",
                  "Dragging -> Canceling at -33.750000 151.125000", "Canceling -> None at -33.750000 151.125000"));
  EXPECT_EQ(pin->coordinate(), (media::LocationCoordinate2D{-33.75, 151.125}));
}

TEST_F(MapViewTest, OnlyADraggableViewOnTheMapCanBeDraggedAndOnlyOntoTheGlobe) {
  const auto pin = pinAt(35.5, 139.25);
  map_->addAnnotation(pin);
  map_->viewForAnnotation(*pin)->setDraggable(false);
  EXPECT_FALSE(map_->dragAnnotation(pin, {1, 2}));
  EXPECT_FALSE(map_->cancelDragOfAnnotation(pin));

  map_->viewForAnnotation(*pin)->setDraggable(true);
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  for (const media::LocationCoordinate2D beyond : {media::LocationCoordinate2D{91, 0}, {0, -181}, {nan, 0}}) {
    EXPECT_FALSE(map_->dragAnnotation(pin, beyond));
  }
  const auto elsewhere = pinAt(1, 2);  // not on this map
  EXPECT_FALSE(map_->dragAnnotation(elsewhere, {3, 4}));
  EXPECT_FALSE(map_->dragAnnotation(nullptr, {3, 4}));

  EXPECT_THAT(delegate_->events, IsEmpty());
  EXPECT_EQ(pin->coordinate(), (media::LocationCoordinate2D{35.5, 139.25}));
  EXPECT_EQ(elsewhere->coordinate(), (media::LocationCoordinate2D{1, 2}));
}

TEST_F(MapViewTest, TheDelegateIsNotKept) {
  const std::weak_ptr<RecordingDelegate> weak = delegate_;
  delegate_.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(map_->delegate(), nullptr);
  // Without a delegate the map still shows its pins and lets them be dragged once draggable.
  const auto pin = pinAt(35.5, 139.25);
  map_->addAnnotation(pin);
  map_->viewForAnnotation(*pin)->setDraggable(true);
  EXPECT_TRUE(map_->dragAnnotation(pin, {1, 2}));
  EXPECT_EQ(pin->coordinate(), (media::LocationCoordinate2D{1, 2}));
}

}  // namespace
}  // namespace platform::map
