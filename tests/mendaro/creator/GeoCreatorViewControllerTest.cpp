// The location form, presented from the More tab as a person opens it: the pin dropped at
// the first fix, dragged, and stored as "geo:" text that opens as a location.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../LaunchedAppTest.h"
#include "mendaro/AppDelegate.h"
#include "mendaro/creator/GeoCreatorViewController.h"
#include "mendaro/history/Database.h"
#include "mendaro/history/Scan.h"
#include "mendaro/history/ScanViewController.h"
#include "mendaro/results/parsed/GeoParsedResult.h"
#include "platform/foundation/Log.h"
#include "platform/map/AnnotationView.h"
#include "platform/map/DraggablePlacemark.h"
#include "platform/map/MapView.h"
#include "platform/media/LocationManager.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Toolbar.h"

namespace mendaro {
namespace {

using platform::foundation::Log;
using platform::map::MapType;
using platform::media::LocationCoordinate2D;
using platform::media::LocationManager;
using platform::ui::NavigationController;
using platform::ui::ViewController;

// Presents a new location form on the More tab for each test and holds it in `form`, which every
// helper below dereferences. So `present()` must run first.
class GeoCreatorViewControllerTest : public testing::MoreTabTest {
 protected:
  void TearDown() override {
    // The fixture's hold on the form is dropped before the app's own teardown.
    form.reset();
    MoreTabTest::TearDown();
  }

  // Opens the form as the More tab does: in a stack of its own, presented from the tab's
  // screen, which keeps no reference of its own to it.
  void present() {
    form = GeoCreatorViewController::init();
    presentFromMoreTab(NavigationController::initWithRootViewController(form));
    // The map must exist once the form is presented, since every check below reads it.
    ASSERT_TRUE(form->mapView());
  }
  static void moveDevice(double latitude, double longitude) {
    // Setting the position is expected to give no error; the form sees it only when the run loop
    // delivers the fix.
    ASSERT_EQ(LocationManager::setDevicePosition({latitude, longitude}), std::nullopt);
  }
  // The marks on the map other than the user's own position.
  std::vector<std::shared_ptr<platform::map::Annotation>> pins() const {
    std::vector<std::shared_ptr<platform::map::Annotation>> found;
    for (const auto& annotation : form->mapView()->annotations()) {
      if (annotation != form->mapView()->userLocation()) found.push_back(annotation);
    }
    return found;
  }
  bool tapDone() { return form->navigationItem().rightBarButtonItem()->tap(); }
  // Looks up the toolbar item by its visible title, and gives false when no item has it.
  bool tapCurrentLocation() {
    for (const auto& item : form->toolbar()->items()) {
      if (item->title() == "Current Location") return item->tap();
    }
    return false;
  }
  std::vector<std::shared_ptr<Scan>> entries() { return Database::sharedDatabase()->scans(0); }

  std::shared_ptr<GeoCreatorViewController> form;
};

TEST_F(GeoCreatorViewControllerTest, TheFirstFixDropsAPinThatADragMovesAndDoneStoresAsALocation) {
  moveDevice(35.5, 139.25);
  present();
  EXPECT_EQ(form->navigationItem().title(), "Geo Location");
  EXPECT_TRUE(form->mapView()->showsUserLocation());
  // Running until idle delivers the first fix, which drops the pin and centres the map.
  loop().runUntilIdle();

  const auto pin = form->annotation();
  ASSERT_TRUE(pin);
  EXPECT_EQ(pins(), std::vector<std::shared_ptr<platform::map::Annotation>>{pin});
  EXPECT_EQ(pin->title(), "Drag to Move Pin");
  // The subtitle gives latitude then longitude, six decimals each, separated by a space.
  EXPECT_EQ(pin->subtitle(), "35.500000 139.250000");
  // The map is centred on the fix with a 0.01 degree span each way, and the change is animated.
  const platform::map::CoordinateRegion around{{35.5, 139.25}, {0.01, 0.01}};
  EXPECT_EQ(form->mapView()->region(), around);
  EXPECT_EQ(form->mapView()->lastRegionChangeAnimated(), std::optional<bool>(true));
  const auto view = form->mapView()->viewForAnnotation(*pin);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isDraggable());
  EXPECT_TRUE(view->canShowCallout());
  EXPECT_EQ(view->reuseIdentifier(), GeoCreatorViewController::kPinIdentifier);

  // Later fixes leave the pin where it is: updates stopped at the first.
  moveDevice(36.0, 140.0);
  // The new position is delivered, but the pin and region stay as they were.
  loop().runUntilIdle();
  EXPECT_EQ(pin->subtitle(), "35.500000 139.250000");
  EXPECT_EQ(form->mapView()->region(), around);

  // The person drags the pin south of the equator and west of nothing: signs are kept.
  ASSERT_TRUE(form->mapView()->dragAnnotation(pin, {-33.75, 151.125}));
  EXPECT_EQ(pin->subtitle(), "-33.750000 151.125000");

  // Done selects the History tab at once and stores the pin's position with a comma between the
  // values.
  ASSERT_TRUE(tapDone());
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kHistoryTab));
  const auto stored = entries();
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_EQ(stored[0]->text(), "geo:-33.750000,151.125000");

  // After the hand-off delay, History opens the stored entry by its ident and parses it as a
  // location. One transition later, the form's stack is dismissed.
  loop().advance(AppDelegate::kHandOffDelay);
  const auto screen = std::dynamic_pointer_cast<ScanViewController>(history->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->scan()->ident(), stored[0]->ident());
  EXPECT_TRUE(std::dynamic_pointer_cast<GeoParsedResult>(screen->result()));
  loop().advance(ViewController::kTransitionDuration);
  EXPECT_FALSE(moreScreen->modalViewController());
}

TEST_F(GeoCreatorViewControllerTest, WithoutAFixThereIsNoPinAndDoneStoresZeroZero) {
  // No position is set, so five seconds pass without a fix.
  present();
  loop().advance(5.0);
  EXPECT_FALSE(form->annotation());
  EXPECT_TRUE(pins().empty());
  ASSERT_TRUE(tapDone());
  const auto stored = entries();
  ASSERT_EQ(stored.size(), 1U);
  // With no pin, the stored text is zero for both values, still with six decimals.
  EXPECT_EQ(stored[0]->text(), "geo:0.000000,0.000000");
}

TEST_F(GeoCreatorViewControllerTest, TheMapTypeFollowsTheSegmentsOnlyOnceThereIsAFix) {
  present();
  loop().runUntilIdle();
  ASSERT_TRUE(form->mapTypeControl()->tapSegment(1));
  // Before a fix, the tap on segment 1 leaves the map type unchanged.
  EXPECT_EQ(form->mapView()->mapType(), MapType::Standard) << "no fix yet";

  moveDevice(35.5, 139.25);
  loop().runUntilIdle();
  ASSERT_TRUE(form->location());
  struct Case {
    int segment;
    MapType type;
  };
  // Segment 1 stays selected from the tap before the fix: tapping it again sends nothing.
  for (const auto& [segment, type] : {Case{2, MapType::Hybrid}, Case{0, MapType::Standard},
                                      Case{1, MapType::Satellite}, Case{0, MapType::Standard}}) {
    ASSERT_TRUE(form->mapTypeControl()->tapSegment(segment));
    EXPECT_EQ(form->mapView()->mapType(), type) << "segment " << segment;
  }
}

TEST_F(GeoCreatorViewControllerTest, CurrentLocationRecentresAndMovesTheOnePin) {
  moveDevice(35.5, 139.25);
  present();
  loop().runUntilIdle();
  const auto pin = form->annotation();
  ASSERT_TRUE(pin);
  // The drag moves the pin off the fix, so the recentring below shows up as a move of the same
  // pin.
  ASSERT_TRUE(form->mapView()->dragAnnotation(pin, {35.6, 139.3}));

  moveDevice(48.875, 2.25);
  ASSERT_TRUE(tapCurrentLocation());
  loop().runUntilIdle();
  // The same pin object is moved to the new fix; no second pin is added.
  EXPECT_EQ(form->annotation(), pin);
  EXPECT_EQ(pins().size(), 1U);
  EXPECT_EQ(pin->subtitle(), "48.875000 2.250000");
  EXPECT_EQ(form->mapView()->region().center, (LocationCoordinate2D{48.875, 2.25}));
  // After recentring, location and heading updates are stopped again.
  EXPECT_FALSE(form->locationManager()->isUpdating());
  EXPECT_FALSE(form->locationManager()->isUpdatingHeading());
}

TEST_F(GeoCreatorViewControllerTest, AViewUnloadedAndLoadedAgainShowsTheSamePinOnItsNewMap) {
  moveDevice(35.5, 139.25);
  present();
  loop().runUntilIdle();
  const auto pin = form->annotation();
  ASSERT_TRUE(pin);
  // The dragged position is later overridden by the new fix after the reload.
  ASSERT_TRUE(form->mapView()->dragAnnotation(pin, {-33.75, 151.125}));

  // Covered by another screen, the form lets go of its map under memory pressure.
  const auto stack = form->navigationController();
  stack->pushViewController(std::make_shared<ViewController>(), false);
  loop().runUntilIdle();
  // The manager is kept before the warning so it can still be checked once the map is released.
  const auto manager = form->locationManager();
  form->didReceiveMemoryWarning();
  EXPECT_FALSE(form->mapView());
  // Releasing the map also stops location updates and clears the manager's delegate.
  EXPECT_FALSE(manager->isUpdating());
  EXPECT_FALSE(manager->delegate());

  // The device moves before the pop, so reloading the view takes the new fix.
  moveDevice(-33.8, 151.2);
  stack->popViewControllerAnimated(false);
  loop().runUntilIdle();
  ASSERT_TRUE(form->mapView());
  // The new map holds exactly the form's old pin object, with a draggable view.
  EXPECT_EQ(pins(), std::vector<std::shared_ptr<platform::map::Annotation>>{pin});
  const auto view = form->mapView()->viewForAnnotation(*pin);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isDraggable());
  // The set-up after the reload moved it to the new fix, on the map a person sees.
  EXPECT_EQ(pin->subtitle(), "-33.800000 151.200000");
  // A drag on the new map still reaches Done, which stores -34 and 151 with six decimals.
  ASSERT_TRUE(form->mapView()->dragAnnotation(pin, {-34.0, 151.0}));
  ASSERT_TRUE(tapDone());
  ASSERT_EQ(entries().size(), 1U);
  EXPECT_EQ(entries()[0]->text(), "geo:-34.000000,151.000000");
}

TEST_F(GeoCreatorViewControllerTest, CancelStoresNothing) {
  moveDevice(35.5, 139.25);
  present();
  loop().runUntilIdle();
  // The left bar button dismisses the form; after one second no modal remains, nothing is stored,
  // and the More tab stays selected.
  ASSERT_TRUE(form->navigationItem().leftBarButtonItem()->tap());
  loop().advance(1.0);
  EXPECT_FALSE(moreScreen->modalViewController());
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(selectedTab(), std::optional<std::size_t>(AppDelegate::kMoreTab));
}

TEST_F(GeoCreatorViewControllerTest, APositionTheHistoryCannotKeepIsLoggedAndOpensNothing) {
  // The trigger aborts every insert into SCAN, so Done's write fails while a pin is present.
  ASSERT_EQ(testing::execute(folder.database(),
                             "CREATE TRIGGER full BEFORE INSERT ON SCAN BEGIN SELECT RAISE(ABORT, 'full'); END"),
            SQLITE_OK);
  moveDevice(35.5, 139.25);
  present();
  loop().runUntilIdle();
  Log::Capture log;
  ASSERT_TRUE(tapDone());
  loop().advance(1.0);

  // The failure is checked through the captured log: no entry is opened, nothing is stored, and
  // the form is still presented.
  expectNoEntryOpened(log, "GeoCreatorViewController");
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(moreScreen->modalViewController()) << "the form stays";
}

}  // namespace
}  // namespace mendaro
