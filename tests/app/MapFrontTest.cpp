// A map inside a screen as the korvix command shows it, and a person dragging its pin.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "FrontTestSupport.h"
#include "platform/foundation/Text.h"
#include "platform/map/DraggablePlacemark.h"
#include "platform/map/MapView.h"
#include "platform/map/MapViewDelegate.h"
#include "platform/map/PinAnnotationView.h"
#include "platform/media/LocationManager.h"
#include "platform/ui/AlertView.h"

namespace korvix::app {
namespace {

using namespace platform::map;
using platform::media::LocationCoordinate2D;
using testing::FrontTest;

// Latitude, then longitude, each in fixedNotation, which the renderings show with six decimals, as
// 35.500000.
std::string degrees(LocationCoordinate2D coordinate) {
  return platform::foundation::fixedNotation(coordinate.latitude) + " " +
         platform::foundation::fixedNotation(coordinate.longitude);
}

// A screen with a map that shows the user's position and one draggable pin, whose
// subtitle tells where it is once a drag is over.
class MapScreen : public platform::ui::ViewController, public MapViewDelegate {
 public:
  // Made in viewDidLoad; the tests reach it to set the type, the delegate and the annotations.
  std::shared_ptr<MapView> map;
  // The one draggable pin that the screen adds; drag pin moves it while no other pin can be
  // dragged.
  std::shared_ptr<DraggablePlacemark> pin;

  void viewDidLoad() override {
    setTitle("Geo Location");
    map = std::make_shared<MapView>(platform::ui::Rect{{0, 0}, {320, 416}});
    // The screen is its own delegate, taken from shared_from_this; SetUp makes the screen with
    // make_shared.
    map->setDelegate(std::dynamic_pointer_cast<MapViewDelegate>(shared_from_this()));
    map->setShowsUserLocation(true);
    view()->addSubview(map);
    // Centred on the pin, with a span of 0.01 degrees each way, as the map line of the rendering
    // shows.
    map->setRegion({{35.5, 139.25}, {0.01, 0.01}}, true);
    pin = std::make_shared<DraggablePlacemark>(LocationCoordinate2D{35.5, 139.25});
    pin->setTitle("Drag to Move Pin");
    // The subtitle starts as the pin's coordinates, so the rendering shows them twice until a drag
    // moves the pin.
    pin->setSubtitle(degrees(pin->coordinate()));
    map->addAnnotation(pin);
  }

  std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map,
                                                    const std::shared_ptr<Annotation>& annotation) override {
    // nullptr for the user's own position leaves it to the map, which renders it as its own "user
    // location" line.
    if (annotation == map.userLocation()) return nullptr;
    return DraggablePlacemark::makePinView(annotation, "PinIdentifier");
  }
  void didChangeDragState(MapView& /*map*/, AnnotationView& view, AnnotationView::DragState /*newState*/,
                          AnnotationView::DragState oldState) override {
    // Only a drag that has just ended updates the subtitle. That is why, after drag pin, the
    // subtitle shows the new coordinates.
    if (oldState != AnnotationView::DragState::Dragging) return;
    if (auto placemark = std::dynamic_pointer_cast<DraggablePlacemark>(view.annotation())) {
      placemark->setSubtitle(degrees(placemark->coordinate()));
    }
  }
};

class MapFrontTest : public FrontTest {
 protected:
  // The screen is the root of a navigation controller and is shown, so each test starts with the
  // map on screen.
  void SetUp() override {
    FrontTest::SetUp();
    screen = std::make_shared<MapScreen>();
    navigation = NavigationController::initWithRootViewController(screen);
    show(navigation);
  }

  GestureInterpreter interpreter;
  std::shared_ptr<MapScreen> screen;
};

TEST_F(MapFrontTest, TheMapShowsItsTypeRegionTheUsersPositionAndItsPins) {
  EXPECT_EQ(rendering(),
            "+- Geo Location\n"
            "| map: standard | centre 35.500000 139.250000 | span 0.010000 0.010000\n"
            "| user location: not known yet\n"
            "| pin: 35.500000 139.250000 | Drag to Move Pin | 35.500000 139.250000 (draggable)\n");

  // The device is found; a second mark of the map's own, without texts, shows as a mark.
  ASSERT_EQ(interpreter.apply("location -33.75 151.125"), std::nullopt);
  // Gives the reported position time to reach the map before it is rendered.
  ASSERT_EQ(interpreter.apply("wait 0"), std::nullopt);
  screen->map->setMapType(MapType::Hybrid);
  // With no delegate, the next pin gets no pin view from viewForAnnotation, and it renders as bare
  // coordinates, with no texts and no "(draggable)".
  screen->map->setDelegate(std::weak_ptr<MapViewDelegate>());
  auto still = std::make_shared<DraggablePlacemark>(LocationCoordinate2D{-0.5, -179.999999});
  screen->map->addAnnotation(still);
  EXPECT_EQ(rendering(),
            "+- Geo Location\n"
            "| map: hybrid | centre 35.500000 139.250000 | span 0.010000 0.010000\n"
            "| user location: -33.750000 151.125000\n"
            "| pin: 35.500000 139.250000 | Drag to Move Pin | 35.500000 139.250000 (draggable)\n"
            "| pin: -0.500000 -179.999999\n");

  screen->map->setMapType(MapType::Satellite);
  // Once the user's position is not shown, its line leaves the rendering.
  screen->map->setShowsUserLocation(false);
  screen->map->removeAnnotation(still);
  EXPECT_EQ(rendering(),
            "+- Geo Location\n"
            "| map: satellite | centre 35.500000 139.250000 | span 0.010000 0.010000\n"
            "| pin: 35.500000 139.250000 | Drag to Move Pin | 35.500000 139.250000 (draggable)\n");
}

TEST_F(MapFrontTest, DragPinMovesTheOneDraggablePinAndLetsGo) {
  ASSERT_EQ(interpreter.apply("drag pin -33.75 151.125"), std::nullopt);
  EXPECT_EQ(screen->pin->coordinate(), (LocationCoordinate2D{-33.75, 151.125}));
  // After the gesture the pin is let go: its view is back to no drag state.
  EXPECT_EQ(screen->map->viewForAnnotation(*screen->pin)->dragState(), AnnotationView::DragState::None);
  EXPECT_EQ(rendering(),
            "+- Geo Location\n"
            "| map: standard | centre 35.500000 139.250000 | span 0.010000 0.010000\n"
            "| user location: not known yet\n"
            "| pin: -33.750000 151.125000 | Drag to Move Pin | -33.750000 151.125000 (draggable)\n");
  // The user's position is never the pin dragged.
  ASSERT_EQ(interpreter.apply("location 10 20"), std::nullopt);
  ASSERT_EQ(interpreter.apply("wait 0"), std::nullopt);
  // 90 and -180 are on the edges of the ranges and are taken, while the user's position stays
  // where it was reported.
  ASSERT_EQ(interpreter.apply("drag pin 90 -180"), std::nullopt);
  EXPECT_EQ(screen->pin->coordinate(), (LocationCoordinate2D{90, -180}));
  EXPECT_EQ(screen->map->userLocation()->coordinate(), (LocationCoordinate2D{10, 20}));
}

TEST_F(MapFrontTest, DragPinRefusesWhatDoesNotFitTheScreenAndChangesNothing) {
  const auto expected = "expected a latitude and a longitude in degrees, as in drag pin 51.5 -0.12, got ";
  // Missing or non-numeric numbers, another word after drag, and values out of range, NaN and
  // infinity among them, are each refused with their own text.
  const std::pair<const char*, std::string> cases[] = {
      {"drag pin", std::string("drag pin: ") + expected + "\"\""},
      {"drag pin 51.5", std::string("drag pin: ") + expected + "\"51.5\""},
      {"drag pin north 3", std::string("drag pin: ") + expected + "\"north 3\""},
      {"drag pinned 1 2", "drag: expected drag pin LAT LON, as in drag pin 51.5 -0.12"},
      {"drag 1 2", "drag: expected drag pin LAT LON, as in drag pin 51.5 -0.12"},
      {"drag pin 91 0", "drag pin: latitude must be from -90 to 90 and longitude from -180 to 180"},
      {"drag pin 0 -180.5", "drag pin: latitude must be from -90 to 90 and longitude from -180 to 180"},
      {"drag pin nan 0", "drag pin: latitude must be from -90 to 90 and longitude from -180 to 180"},
      {"drag pin 0 inf", "drag pin: latitude must be from -90 to 90 and longitude from -180 to 180"},
  };
  for (const auto& [gesture, error] : cases) EXPECT_EQ(interpreter.apply(gesture), error) << gesture;

  // Two pins a person could drag: which one is meant is not clear.
  auto second = std::make_shared<DraggablePlacemark>(LocationCoordinate2D{1, 2});
  screen->map->addAnnotation(second);
  // Two draggable pins make the target unclear, so the gesture is refused with the count.
  EXPECT_EQ(interpreter.apply("drag pin 3 4"), "drag pin: the map has 2 pins that can be dragged");
  screen->map->viewForAnnotation(*second)->setDraggable(false);
  screen->map->viewForAnnotation(*screen->pin)->setDraggable(false);
  EXPECT_EQ(interpreter.apply("drag pin 3 4"), "drag pin: the map has no pin that can be dragged");
  EXPECT_EQ(screen->pin->coordinate(), (LocationCoordinate2D{35.5, 139.25}));
  EXPECT_EQ(second->coordinate(), (LocationCoordinate2D{1, 2}));
  // Draggable again, so the refusals below come from the alert and the hidden map and not from the
  // pin.
  screen->map->viewForAnnotation(*screen->pin)->setDraggable(true);

  // An alert takes every touch until it is answered.
  auto alert = std::make_shared<platform::ui::AlertView>(
      "Location", "Allow?", std::weak_ptr<platform::ui::AlertViewDelegate>(), "OK", std::vector<std::string>{});
  alert->show();
  // While an alert is up it takes the gesture, and the pin does not move.
  EXPECT_EQ(interpreter.apply("drag pin 3 4"), "an alert is up (\"Location\"): answer it with alert \"...\"");
  ASSERT_EQ(interpreter.apply("alert OK"), std::nullopt);
  EXPECT_EQ(screen->pin->coordinate(), (LocationCoordinate2D{35.5, 139.25}));

  // A hidden map is not on screen, and neither is one on a screen a person has left.
  screen->map->setHidden(true);
  EXPECT_EQ(interpreter.apply("drag pin 3 4"), "drag pin: there is no map on screen");
  screen->map->setHidden(false);
  auto plain = std::make_shared<platform::ui::ViewController>();
  plain->setTitle("Plain");
  NavigationController::push(navigation, plain, false);
  // A map under a pushed screen counts as off screen, as a hidden one does.
  EXPECT_EQ(interpreter.apply("drag pin 3 4"), "drag pin: there is no map on screen");
  EXPECT_EQ(screen->pin->coordinate(), (LocationCoordinate2D{35.5, 139.25}));
}

}  // namespace
}  // namespace korvix::app
